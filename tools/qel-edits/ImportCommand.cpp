// qel-edits import: an edit's steps replaced by a chart of a file, with what
// is replaced by what shown first, asked on a terminal, and the steps it
// replaces saved as an archive before anything is sent.
#include "Commands.h"
#include "Output.h"
#include "ReplacedSteps.h"
#include "Session.h"
#include "Terminal.h"
#include "chart-input/ChartDiffReport.h"
#include "chartdiff/ChartDiff.h"
#include "convert/ChartDataReader.h"
#include "editlist/CaseMapping.h"
#include "editlist/EditRows.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartImport.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace qel::edits {
namespace {

namespace fs = std::filesystem;

// The edit whose steps are replaced, as its chart view shows it.
struct EditShown {
    std::string label;  // "<song title> - <edit name>"
    std::string style;  // as the service gives it
    std::string meter;
    std::optional<std::int64_t> notes;  // none for chart data whose figures cannot be counted
};

std::optional<std::int64_t> counted_notes(std::string_view chart_data) {
    try {
        return transfer::chart_data_notes(chart_data);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // a note before beat 0, say: the comparison below says why
    }
}

EditShown edit_shown(const service::TextMemberReply& view) {
    const ordered_json& song = service::viewed_song(view.value());
    const ordered_json& edit = service::viewed_edit(view.value());
    return {printable(editlist::cell_text(song, "title") + " - " + editlist::cell_text(edit, "edit_filename")),
            printable(editlist::cell_text(edit, "edit_style")), printable(editlist::cell_text(edit, "meter")),
            counted_notes(service::viewed_chart_data_text(view))};
}

// "chart 2 of song.sm"
std::string version_label(const CommandLine& line) {
    return "chart " + std::to_string(line.chart_number) + " of " + printable(line.input_path);
}

std::string notes_text(std::optional<std::int64_t> notes) {
    if (!notes) return "notes not counted";
    return count_text(*notes) + (*notes == 1 ? " note" : " notes");
}

// What is replaced by what: the edit and the chart, then the two compared
// note by note as `qel-convert diff` shows them (the timing is not compared:
// an import replaces only the notes).
void print_summary(const EditShown& edit, const transfer::ChartToImport& chart, const CommandLine& line,
                   std::string_view edit_chart_data) {
    print("Replaces: " + edit.label + " (" + editlist::capitalised(edit.style) + ", meter " + edit.meter + "), " +
          notes_text(edit.notes) + "\n");
    print("With:     " + version_label(line) + " (" + printable(chart.steps_type) + ", " + printable(chart.difficulty) +
          ", meter " + printable(chart.meter) + "), " + notes_text(chart.notes) + "\n");
    try {
        const chartdiff::ChartDiff diff =
            chartdiff::compare_charts(convert::read_chart_data(edit_chart_data).notes, nullptr,
                                      convert::read_chart_data(chart.chart_data).notes, nullptr);
        print("Compared (A: the edit's steps now, B: the chart sent):\n" + tools::diff_text(diff));
    } catch (const std::invalid_argument& failure) {
        report(std::string("warning: the two charts cannot be compared: ") + failure.what());
    }
}

// Why the chart is not sent without --force, or nothing.
std::optional<std::string> refusal(const EditShown& edit, const transfer::ChartToImport& chart) {
    const std::optional<int> columns = transfer::style_columns(edit.style);
    if (columns && *columns != chart.columns)
        return "the chart has " + std::to_string(chart.columns) + " columns but the edit's style " +
               editlist::capitalised(edit.style) + " has " + std::to_string(*columns) + "; --force sends it anyway";
    return std::nullopt;
}

constexpr const char* empty_refusal = "the chart has no notes; --force sends it anyway";

bool confirmed(const CommandLine& line, const EditShown& edit) {
    if (line.yes || !stdin_is_terminal()) return true;
    return ask_yes_no("Replace the steps of " + edit.label + " with " + version_label(line) + "? [y/N] ");
}

service::TextMemberReply view_chart(Session& session, const ordered_json& id) {
    return service::with_retries(session.retry(), session.notice(), [&] {
        return session.service().view_chart(id, session.credentials(), session.hooks());
    });
}

}  // namespace

int run_import(const CommandLine& line) {
    // The file is read and converted before anything is sent, as in the window.
    const transfer::ChartToImport chart = transfer::read_chart_to_import(
        line.input_path, line.chart_number, [](const std::string& warning) { report("warning: " + warning); });
    if (!chart.left_out.none()) report("warning: " + chart.left_out.warning());
    if (chart.empty && !line.force) {
        report(empty_refusal);
        return 1;
    }
    Session session(line);
    session.sign_in(line);
    const ordered_json id = service::edit_id(session.find_edit(line.edit_id));
    const service::TextMemberReply view = view_chart(session, id);
    const EditShown edit = edit_shown(view);
    print_summary(edit, chart, line, service::viewed_chart_data_text(view));
    if (const std::optional<std::string> reason = refusal(edit, chart); reason && !line.force) {
        report(*reason);
        return 1;
    }
    if (line.dry_run) {
        print("Dry run: nothing was sent.\n");
        return 0;
    }
    if (!confirmed(line, edit)) {
        report("nothing was imported");
        return 1;
    }
    const fs::path saved = save_replaced_steps(session, view, line.backup_folder);
    print("The steps replaced are saved in " + saved.string() + ".\n");

    const service::JsonText chart_data{chart.chart_data};
    const ordered_json reply = service::with_retries(session.retry(), session.notice(), [&] {
        return session.service().update_edit(id, chart_data, session.credentials(), session.hooks());
    });
    if (!service::counts_as_success(reply)) {
        report("Failed to import chart.");
        return 1;
    }
    print("Successfully imported chart.\n");
    return 0;
}

}  // namespace qel::edits
