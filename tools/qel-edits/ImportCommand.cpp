// qel-edits import: an edit's steps replaced by a chart of a file, with what
// is replaced by what shown first, asked on a terminal, and the steps it
// replaces saved as an archive before anything is sent.
#include "Commands.h"
#include "Output.h"
#include "ReplacedSteps.h"
#include "Session.h"
#include "StepsReplacement.h"
#include "Terminal.h"
#include "chart-input/ChartCheckReport.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartImport.h"

#include <filesystem>
#include <optional>

namespace qel::edits {
namespace {

// "chart 2 of song.sm"
std::string chart_source(const CommandLine& line) {
    return "chart " + std::to_string(line.chart_number) + " of " + printable(line.input_path);
}

}  // namespace

int run_import(const CommandLine& line) {
    // The file is read and converted before anything is sent, as in the window.
    const transfer::ChartToImport chart = transfer::read_chart_to_import(
        line.input_path, line.chart_number, [](const std::string& warning) { report("warning: " + warning); });
    if (!chart.left_out.none()) report("warning: " + chart.left_out.warning());
    for (const std::string& finding : tools::import_check_lines(line.input_path, line.chart_number)) report(finding);
    if (chart.empty && !line.force) {
        report(*refusal({}, chart));
        return 1;
    }
    Session session(line);
    auto prepared = prepare_replacement(session, line, line.edit_id, chart, chart_source(line), "nothing was imported");
    if (const int* status = std::get_if<int>(&prepared)) return *status;
    const auto& [id, view, edit] = std::get<EditToReplace>(prepared);
    const std::filesystem::path saved = save_replaced_steps(session, view, line.backup_folder);
    print("The steps replaced are saved in " + saved.string() + ".\n");

    if (!update_steps(session, id, chart.chart_data)) {
        report("Failed to import chart.");
        return 1;
    }
    print("Successfully imported chart.\n");
    return 0;
}

}  // namespace qel::edits
