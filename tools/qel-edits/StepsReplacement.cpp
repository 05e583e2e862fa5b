/*
 * Takes a replacement of an edit's steps from sign-in to the point of sending, and sends it.
 * prepare_replacement finds the edit, views its chart, prints both charts and their differences,
 * then applies the refusal, the dry run and the question in that order. It does not send the
 * chart; update_steps does that in a separate call, so that the caller can save the old steps in
 * between.
 */
#include "StepsReplacement.h"

#include "Output.h"
#include "Terminal.h"
#include "chart-input/ChartDiffReport.h"
#include "chartdiff/ChartDiff.h"
#include "convert/ChartDataReader.h"
#include "editlist/CaseMapping.h"
#include "editlist/EditRows.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"

#include <stdexcept>

namespace qel::edits {
namespace {

std::optional<std::int64_t> counted_notes(std::string_view chart_data) {
    try {
        return transfer::chart_data_notes(chart_data);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // a note before beat 0, say: the comparison says why
    }
}

std::string notes_text(std::optional<std::int64_t> notes) {
    // An uncounted chart is told apart from an empty one, which reads "0 notes".
    if (!notes) return "notes not counted";
    return count_text(*notes) + (*notes == 1 ? " note" : " notes");
}

}  // namespace

EditShown edit_shown(const service::TextMemberReply& view) {
    const ordered_json& song = service::viewed_song(view.value());
    const ordered_json& edit = service::viewed_edit(view.value());
    // Escaped here once, so that the summary and the question can use label, style and meter as
    // they are.
    return {printable(editlist::cell_text(song, "title") + " - " + editlist::cell_text(edit, "edit_filename")),
            printable(editlist::cell_text(edit, "edit_style")), printable(editlist::cell_text(edit, "meter")),
            counted_notes(service::viewed_chart_data_text(view))};
}

service::TextMemberReply view_chart(Session& session, const ordered_json& id) {
    return service::with_retries(session.retry(), session.notice(), [&] {
        return session.service().view_chart(id, session.credentials(), session.hooks());
    });
}

void print_summary(const EditShown& edit, const transfer::ChartToImport& chart, const std::string& source,
                   std::string_view edit_chart_data) {
    print("Replaces: " + edit.label + " (" + editlist::capitalised(edit.style) + ", meter " + edit.meter + "), " +
          notes_text(edit.notes) + "\n");
    print("With:     " + source + " (" + printable(chart.steps_type) + ", " + printable(chart.difficulty) + ", meter " +
          printable(chart.meter) + "), " + notes_text(chart.notes) + "\n");
    try {
        const chartdiff::ChartDiff diff =
            chartdiff::compare_charts(convert::read_chart_data(edit_chart_data).notes, nullptr,
                                      convert::read_chart_data(chart.chart_data).notes, nullptr);
        print("Compared (A: the edit's steps now, B: the chart sent):\n" + tools::diff_text(diff));
    } catch (const std::invalid_argument& failure) {
        // The comparison only informs: steps that cannot be read give a warning and the
        // replacement goes on.
        report(std::string("warning: the two charts cannot be compared: ") + failure.what());
    }
}

std::optional<std::string> refusal(const EditShown& edit, const transfer::ChartToImport& chart) {
    const std::optional<std::string> misfit = transfer::chart_misfit(chart, edit.style);
    if (!misfit) return std::nullopt;
    return *misfit + "; --force sends it anyway";
}

bool confirmed(const CommandLine& line, const EditShown& edit, const std::string& source) {
    // Without a terminal on the standard input nobody can answer, so a run fed by a pipe goes
    // ahead as with --yes.
    if (line.yes || !stdin_is_terminal()) return true;
    return ask_yes_no("Replace the steps of " + edit.label + " with " + source + "? [y/N] ");
}

// An int is the exit status to end with: 0 after a dry run, 1 when the chart is refused or the
// question declined.
std::variant<EditToReplace, int> prepare_replacement(Session& session, const CommandLine& line,
                                                     const std::string& edit_id, const transfer::ChartToImport& chart,
                                                     const std::string& source, const std::string& not_done) {
    session.sign_in(line);
    // The text given may be a display ID, so the later calls use the id from the list record.
    const ordered_json id = service::edit_id(session.find_edit(edit_id));
    service::TextMemberReply view = view_chart(session, id);
    EditShown shown = edit_shown(view);
    print_summary(shown, chart, source, service::viewed_chart_data_text(view));
    // Tested before the dry run, so that a dry run of a chart that does not fit ends with 1 as the
    // real one would.
    if (const std::optional<std::string> reason = refusal(shown, chart); reason && !line.force) {
        report(*reason);
        return 1;
    }
    if (line.dry_run) {
        print("Dry run: nothing was sent.\n");
        return 0;
    }
    if (!confirmed(line, shown, source)) {
        report(not_done);
        return 1;
    }
    // The view goes along because the caller saves the old steps from it: what is kept is what was
    // shown.
    return EditToReplace{id, std::move(view), std::move(shown)};
}

bool update_steps(Session& session, const ordered_json& id, const std::string& chart_data) {
    const service::JsonText text{chart_data};
    const ordered_json reply = service::with_retries(session.retry(), session.notice(), [&] {
        return session.service().update_edit(id, text, session.credentials(), session.hooks());
    });
    // False means the service answered without success; a request that fails for good throws
    // instead.
    return service::counts_as_success(reply);
}

}  // namespace qel::edits
