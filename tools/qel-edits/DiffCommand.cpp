// qel-edits diff: the edit's current chart, as its chart view gives it,
// compared with a file's chart as `qel-convert diff` compares two files.
#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "StepsReplacement.h"
#include "chart-input/ChartDiffReport.h"
#include "chart-input/ChartSource.h"
#include "chartdiff/ChartDiff.h"
#include "convert/ChartDataReader.h"
#include "files/StopRequest.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"

#include <exception>
#include <stdexcept>

namespace qel::edits {
namespace {

// Exit statuses as diff(1) has them.
constexpr int same = 0;
constexpr int differ = 1;
constexpr int trouble = 2;

chartdiff::ChartDiff compare_with_edit(const CommandLine& line) {
    // The file is read before signing in, as an import's is.
    const tools::ChartSource file = tools::read_chart_source(
        line.input_path, line.chart_number, [](const std::string& warning) { report("warning: " + warning); });
    Session session(line);
    session.sign_in(line);
    const ordered_json id = service::edit_id(session.find_edit(line.edit_id));
    const service::TextMemberReply view = view_chart(session, id);
    const std::vector<chart::ChartNote> edit_notes = [&] {
        try {
            return convert::read_chart_data(service::viewed_chart_data_text(view)).notes;
        } catch (const std::exception& failure) {
            throw std::runtime_error("the chart data of edit " + line.edit_id + " cannot be read: " + failure.what());
        }
    }();
    try {
        // Chart data has no timing: only the notes are compared.
        return chartdiff::compare_charts(edit_notes, nullptr, file.notes, nullptr);
    } catch (const std::invalid_argument& failure) {
        throw std::runtime_error(line.input_path + ": " + failure.what());
    }
}

}  // namespace

int run_diff(const CommandLine& line) {
    try {
        const chartdiff::ChartDiff diff = compare_with_edit(line);
        print(line.json ? tools::diff_json(diff) : tools::diff_text(diff));
        return diff.charts_differ() ? differ : same;
    } catch (const files::Stopped&) {
        throw;
    } catch (const std::exception& failure) {
        report(failure.what());
        return trouble;
    }
}

}  // namespace qel::edits
