#include "ViewChartAction.h"

#include "app/BusyWait.h"
#include "app/ChartViewer.h"
#include "app/MainFrame.h"
#include "app/ViewedChart.h"
#include "service/QelService.h"
#include "service/Replies.h"

#include <memory>

namespace qel::app {

namespace {

void bring_to_front(ChartViewer& viewer) {
    viewer.setWindowState(viewer.windowState() & ~Qt::WindowMinimized);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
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

}  // namespace qel::app
