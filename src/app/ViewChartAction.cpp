#include "ViewChartAction.h"

#include "app/ActionGuard.h"
#include "app/BusyWait.h"
#include "app/ChartViewer.h"
#include "app/MainFrame.h"
#include "app/ViewedChart.h"
#include "service/QelService.h"
#include "service/Replies.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace qel::app {

namespace {

void bring_to_front(ChartViewer& viewer) {
    viewer.setWindowState(viewer.windowState() & ~Qt::WindowMinimized);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

// Asks for the edit's chart again and shows it in `viewer`, as a guarded
// action of the viewer's.
void reload_viewer(MainFrame& frame, const ordered_json& edit_id, const QPointer<ChartViewer>& viewer) {
    run_guarded(QStringLiteral("Reloading the chart"), viewer, [&] {
        const AppContext context = frame.context();
        const service::TextMemberReply reply = BusyWait::during(
            viewer, context.retry, MainFrame::tr("Loading the chart\u2026"), [&](const service::RequestHooks& hooks) {
                return context.service.view_chart(edit_id, frame.credentials(), hooks);
            });
        ViewedChart chart = read_viewed_chart(reply);
        if (viewer) viewer->reload(std::move(chart));
    });
}

}  // namespace

void run_view_chart(MainFrame& frame, int row) {
    const AppContext context = frame.context();
    const ordered_json edit_id = service::edit_id(frame.edits.at(static_cast<std::size_t>(row)));
    if (ChartViewer* open = frame.edit_viewer(edit_id)) {
        bring_to_front(*open);
        return;
    }
    const service::TextMemberReply reply =
        BusyWait::during(frame.window(), context.retry, MainFrame::tr("Loading the chart\u2026"),
                         [&](const service::RequestHooks& hooks) {
                             return context.service.view_chart(edit_id, frame.credentials(), hooks);
                         });
    // The viewer belongs to the edit list screen: it goes with the screen.
    auto viewer = std::make_unique<ChartViewer>(read_viewed_chart(reply), &frame);
    bring_to_front(*viewer);
    frame.add_edit_viewer(edit_id, viewer.release());
}

void reload_edit_viewer(MainFrame& frame, const ordered_json& edit_id) {
    const QPointer<ChartViewer> viewer = frame.edit_viewer(edit_id);
    if (!viewer) return;
    // A failure here is the viewer's: the steps were replaced all the same,
    // and the action that replaced them says so. A viewer closed meanwhile
    // needs no chart.
    try {
        reload_viewer(frame, edit_id, viewer);
    } catch (const WindowClosed&) {}
}

}  // namespace qel::app
