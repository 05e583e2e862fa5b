/*
 * Replaces the steps of one of the account's edits with a chart read from a file, and can put the
 * old steps back. A send runs from picking the edit through loading its current steps, a question
 * with warnings and a comparison, to the upload. Each successful send pushes the steps it replaced
 * onto the frame's replaced_steps, which undo takes from the back, so sends are undone newest
 * first. Sending and undoing share one upload helper, and both end by refreshing the edit's open
 * viewer.
 */
#include "app/SendToEditAction.h"

#include "ViewChartAction.h"

#include "app/BusyWait.h"
#include "app/Dialogs.h"
#include "app/EditListModel.h"
#include "app/MainFrame.h"
#include "chart-input/ChartDiffReport.h"
#include "chart-input/ChartSource.h"
#include "chartdiff/ChartDiff.h"
#include "convert/ChartDataReader.h"
#include "files/FileReading.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace qel::app {

namespace {

// The edit list's columns the choice and the messages show.
enum Column { display_id = 0, song = 2, edit_name = 3, style = 4, difficulty = 5 };

// The Column values must match the edit model's column order. A cell outside the model gives an
// empty text.
QString cell(const MainFrame& frame, int row, Column column) {
    return frame.edit_model->index(row, column).data().toString();
}

// One note has its own text so that it can be translated apart: 0 gives "0 notes", 1 gives "1
// note".
QString notes_text(std::int64_t notes) {
    return notes == 1 ? MainFrame::tr("1 note") : MainFrame::tr("%1 notes").arg(notes);
}

// The notes of the edit's chart data as the figures count them, or why not
// (a note before beat 0, say: the comparison says why).
QString edit_notes_text(std::string_view chart_data) {
    try {
        return notes_text(transfer::chart_data_notes(chart_data));
    } catch (const std::invalid_argument&) {
        return MainFrame::tr("notes not counted");
    }
}

// The comparison as qel-edits shows it before an import: A the edit's steps
// now, B the chart sent. The timing is not compared: only the notes are sent.
QString comparison_text(std::string_view edit_chart_data, const std::string& sent_chart_data) {
    // Chart data that cannot be compared becomes a line in the question instead of ending the
    // send, so the user still decides.
    try {
        const chartdiff::ChartDiff diff =
            chartdiff::compare_charts(convert::read_chart_data(edit_chart_data).notes, nullptr,
                                      convert::read_chart_data(sent_chart_data).notes, nullptr);
        return MainFrame::tr("Compared (A: the edit's steps now, B: the chart sent):\n%1")
            .arg(QString::fromStdString(tools::diff_text(diff)).trimmed());
    } catch (const std::invalid_argument& failure) {
        return MainFrame::tr("The two charts cannot be compared: %1").arg(QString::fromStdString(failure.what()));
    }
}

// What the import would warn of: the notes left out and a chart that does
// not fit the edit's style.
QStringList warnings_of(const transfer::ChartToImport& chart, const std::string& edit_style) {
    QStringList warnings;
    if (!chart.left_out.none()) warnings << QString::fromStdString(chart.left_out.warning());
    if (const std::optional<std::string> misfit = transfer::chart_misfit(chart, edit_style))
        warnings << QString::fromStdString(*misfit);
    return warnings;
}

// The credentials are read inside the callable, when the request is made. The reply is returned
// unjudged: both callers test it with counts_as_success.
ordered_json send_chart_data(MainFrame& frame, QWidget* over, const ordered_json& edit_id,
                             const std::string& chart_data) {
    const AppContext context = frame.context();
    const service::JsonText text{chart_data};
    return BusyWait::during(over->window(), context.retry, MainFrame::tr("Sending the chart\u2026"),
                            [&](const service::RequestHooks& hooks) {
                                return context.service.update_edit(edit_id, text, frame.credentials(), hooks);
                            });
}

}  // namespace

SendToEditAction::SendToEditAction(MainFrame& frame, transfer::ChartToImport chart, QString source)
    : frame_(frame), chart_(std::move(chart)), source_(std::move(source)) {}

// The file's bytes choose the reader, not its suffix. Chart data holds a single chart, so any
// chart_number but 1 throws; for other files the number is handed to the simfile reader.
SendToEditAction SendToEditAction::of_file(MainFrame& frame, const QString& path, int chart_number) {
    // Qt's text is turned into the file system's own encoding, so that names outside ASCII still
    // open.
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    const QString source = MainFrame::tr("chart %1 of %2").arg(chart_number).arg(QFileInfo(path).fileName());
    const std::string bytes = files::read_file_bytes(file);
    if (tools::is_chart_data(bytes)) {
        if (chart_number != 1) throw std::invalid_argument(file.string() + ": chart data holds one chart");
        return {frame, transfer::chart_data_to_import(bytes, file.string()), source};
    }
    return {frame, transfer::read_chart_to_import(file, chart_number, simfile::stderr_warnings()), source};
}

QString SendToEditAction::edit_label(int row) const {
    return MainFrame::tr("%1 - %2").arg(cell(frame_, row, song), cell(frame_, row, edit_name));
}

// Nothing is changed until the user confirms: cancelling the choice or answering No returns with
// the edit and the undo list untouched.
void SendToEditAction::send(QWidget* over) {
    const AppContext context = frame_.context();
    const int rows = frame_.edit_model->rowCount();
    if (rows == 0) throw std::runtime_error("the account has no edits to send the chart to");
    QStringList items;
    for (int row = 0; row < rows; ++row)
        items << MainFrame::tr("%1: %2 (%3, difficulty %4)")
                     .arg(cell(frame_, row, display_id), edit_label(row), cell(frame_, row, style),
                          cell(frame_, row, difficulty));
    // One item was added per model row, in order, so the chosen index is also the row: the third
    // item gives 2, which reads edits.at(2) below. This needs frame_.edits to keep the model's
    // order.
    const std::optional<int> row =
        context.dialogs.choose(over, MainFrame::tr("Send to edit"), MainFrame::tr("Replace the steps of:"), items);
    if (!row) return;

    const ordered_json edit_id = service::edit_id(frame_.edits.at(static_cast<std::size_t>(*row)));
    // The steps are loaded now because the question compares against them and undo will need them.
    const service::TextMemberReply view =
        BusyWait::during(over->window(), context.retry, MainFrame::tr("Loading the chart\u2026"),
                         [&](const service::RequestHooks& hooks) {
                             return context.service.view_chart(edit_id, frame_.credentials(), hooks);
                         });
    const service::ReplyRecord edit(service::viewed_edit(view.value()), "chart view", "the \"chart\" record");
    const std::string_view current = service::viewed_chart_data_text(view);
    const QString label = edit_label(*row);

    const QString question =
        MainFrame::tr("Replace the steps of %1, %2, with %3 (%4, %5, meter %6), %7?")
            .arg(label, edit_notes_text(current), source_, QString::fromStdString(chart_.steps_type),
                 QString::fromStdString(chart_.difficulty), QString::fromStdString(chart_.meter),
                 notes_text(chart_.notes));
    // The warnings first: a long list of measures is folded away after its
    // first lines, and they must be seen.
    QString details;
    // Each warning ends its own line. With two one-line warnings, 14 of the 16 lines that
    // QtDialogs::confirm shows at once remain for the comparison.
    for (const QString& warning : warnings_of(chart_, edit.text("edit_style")))
        details += MainFrame::tr("Warning: %1\n").arg(warning);
    details += comparison_text(current, chart_.chart_data);
    if (!context.dialogs.confirm(over, MainFrame::tr("Send to edit"), question, details)) return;

    // The old steps are copied into a string of their own, since `current` is only a view and the
    // entry outlives this call.
    ReplacedSteps replaced{edit_id, label, std::string(current)};
    const ordered_json reply = send_chart_data(frame_, over, edit_id, chart_.chart_data);
    if (!service::counts_as_success(reply)) {
        context.dialogs.show_error(over, MainFrame::tr("Error"),
                                   MainFrame::tr("Failed to send the chart to %1.").arg(label));
        return;
    }
    // Recorded only after a successful reply, so a failed send leaves nothing to undo.
    frame_.replaced_steps.push_back(std::move(replaced));
    context.dialogs.show_info(
        over, MainFrame::tr("Success"),
        MainFrame::tr("Successfully sent the chart to %1. Undo sends its steps back.").arg(label));
    // Comes after the undo entry is stored, so a failed reload cannot lose it. Without an open
    // viewer for the edit it does nothing.
    reload_edit_viewer(frame_, edit_id);
}

// Requires can_undo(); an empty list throws. The entry is removed only once the service has
// accepted the old steps, so a failed undo can be tried again.
void SendToEditAction::undo(MainFrame& frame, QWidget* over) {
    if (frame.replaced_steps.empty()) throw std::logic_error("no sent chart to undo");
    const ReplacedSteps& last = frame.replaced_steps.back();
    const ordered_json reply = send_chart_data(frame, over, last.edit_id, last.chart_data);
    const AppContext context = frame.context();
    if (!service::counts_as_success(reply)) {
        context.dialogs.show_error(over, MainFrame::tr("Error"),
                                   MainFrame::tr("Failed to send back the steps of %1.").arg(last.edit_label));
        return;
    }
    // Copied before pop_back, which destroys the entry `last` refers to; the message and the
    // reload still need both values.
    const QString label = last.edit_label;
    const ordered_json edit_id = last.edit_id;
    frame.replaced_steps.pop_back();
    context.dialogs.show_info(over, MainFrame::tr("Success"),
                              MainFrame::tr("The steps of %1 are back as they were.").arg(label));
    reload_edit_viewer(frame, edit_id);
}

bool SendToEditAction::can_undo(const MainFrame& frame) { return !frame.replaced_steps.empty(); }

}  // namespace qel::app
