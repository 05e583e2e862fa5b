/*
 * Gets a second chart, from a file or from the account's edits, and hands it with a display name
 * to the viewer, which compares it with its own. Both entry points follow the same path: build a
 * list of choices, ask through the dialogs seam, then use the chosen index on the container the
 * list was built from or runs parallel to. A cancelled dialog returns before the viewer is
 * touched, and so does an exception on the way.
 */
#include "CompareAction.h"

#include "OpenChartAction.h"
#include "app/BusyWait.h"
#include "app/ChartViewer.h"
#include "app/Dialogs.h"
#include "app/EditListModel.h"
#include "app/MainFrame.h"
#include "app/ViewedChart.h"
#include "service/QelService.h"
#include "service/Replies.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace qel::app {

namespace {

// Empty parts are skipped so that no stray comma appears: style "single", no difficulty and meter
// "9" give "single, 9".
QString chart_choice(const ViewedChart& chart) {
    QStringList parts;
    for (const QString& part : {chart.style, chart.difficulty, chart.meter})
        if (!part.isEmpty()) parts << part;
    return MainFrame::tr("Chart %1: %2 (%3 notes)")
        .arg(chart.chart_number)
        .arg(parts.join(QStringLiteral(", ")))
        .arg(chart.figures.notes);
}

// An edit as the list shows it: its name, its song, its style and difficulty.
QString edit_choice(const EditListModel& rows, int row) {
    const auto cell = [&](int column) { return rows.data(rows.index(row, column)).toString(); };
    // These positions must follow the column order of the edit list's rows; a column moved there
    // would silently put the wrong text here.
    constexpr int song = 2, edit_name = 3, style = 4, difficulty = 5;
    // One arg() call with all four texts fills the places in a single pass, so an edit named "%2"
    // is not itself replaced.
    return MainFrame::tr("%1 \u2014 %2 (%3, %4)").arg(cell(edit_name), cell(song), cell(style), cell(difficulty));
}

}  // namespace

void run_compare_with_file(ChartViewer& viewer, MainFrame& frame) {
    Dialogs& dialogs = frame.context().dialogs;
    const QString path =
        dialogs.open_file(&viewer, MainFrame::tr("Compare with a chart from a file"), chart_file_filter());
    if (path.isEmpty()) return;
    std::vector<std::string> left_out;  // on the standard error stream
    std::vector<ViewedChart> charts = read_charts_of_file(path, left_out);
    // A file with one chart keeps index 0 and asks nothing.
    std::optional<int> index = 0;
    if (charts.size() > 1) {
        QStringList choices;
        for (const ViewedChart& chart : charts) choices << chart_choice(chart);
        index = dialogs.choose(&viewer, MainFrame::tr("Compare with"),
                               MainFrame::tr("Which chart of %1?").arg(QFileInfo(path).fileName()), choices);
        if (!index) return;
    }
    // An empty list would make at() throw rather than read past the end.
    ViewedChart& other = charts.at(static_cast<std::size_t>(*index));
    QString name = QFileInfo(path).fileName();
    // The chart number is added only when the file name alone would not tell which chart was
    // chosen.
    if (charts.size() > 1) name = MainFrame::tr("%1, chart %2").arg(name).arg(other.chart_number);
    viewer.compare_with(std::move(other), std::move(name));
}

void run_compare_with_edit(ChartViewer& viewer, MainFrame& frame) {
    const EditListModel& rows = *frame.edit_model;
    QStringList choices;
    for (int row = 0; row < rows.rowCount(); ++row) choices << edit_choice(rows, row);
    // With no edits listed there is nothing to ask, so the action ends without a dialog.
    if (choices.isEmpty()) return;
    const std::optional<int> row = frame.context().dialogs.choose(&viewer, MainFrame::tr("Compare with"),
                                                                  MainFrame::tr("Which of your edits?"), choices);
    if (!row) return;
    const AppContext context = frame.context();
    // The model's row number is used directly on the frame's edits, so both must keep the same
    // order and length.
    const ordered_json edit_id = service::edit_id(frame.edits.at(static_cast<std::size_t>(*row)));
    const service::TextMemberReply reply = BusyWait::during(
        &viewer, context.retry, MainFrame::tr("Loading the chart\u2026"), [&](const service::RequestHooks& hooks) {
            return context.service.view_chart(edit_id, frame.credentials(), hooks);
        });
    ViewedChart other = read_viewed_chart(reply);
    // Copied before the call, because the order in which arguments are evaluated would not protect
    // a name read from a chart being moved.
    QString name = other.edit_name;
    viewer.compare_with(std::move(other), std::move(name));
}

}  // namespace qel::app
