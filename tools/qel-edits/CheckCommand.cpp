// qel-edits check: a backup folder verified against its manifest, offline.
#include "Commands.h"
#include "Output.h"
#include "Terminal.h"
#include "backup/BackupCheck.h"

#include <nlohmann/json.hpp>

namespace qel::edits {
namespace {

// A problem with an empty file name gets no "name: " prefix, so its line holds the problem text
// alone.
std::string problem_lines(const backup::CheckReport& report) {
    std::string text;
    for (const backup::CheckProblem& problem : report.problems)
        text += (problem.file.empty() ? std::string() : printable(problem.file) + ": ") + problem.text + "\n";
    return text;
}

// Keeps the keys in the order written here, as ordered_json does, and gives "problems" as an empty
// array rather than leaving it out when nothing was found.
std::string report_json(const std::string& folder, const backup::CheckReport& report) {
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const backup::CheckProblem& problem : report.problems)
        problems.push_back({{"file", problem.file}, {"problem", problem.text}});
    const nlohmann::ordered_json value = {
        {"folder", folder}, {"archives", report.archives}, {"bytes", report.bytes}, {"problems", problems}};
    // A name in the folder need not be UTF-8: its bytes become U+FFFD rather than a failure.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int run_check(const CommandLine& line) {
    const backup::CheckReport found = backup::check_backup(line.folder);
    // JSON comes first because it has one shape for both outcomes; only the text output differs
    // between a clean folder and one with problems.
    if (line.json) {
        print(report_json(line.folder, found));
    } else if (found.clean()) {
        print("Checked " + std::to_string(found.archives) + " archives (" + bytes_text(found.bytes) +
              "): each as the manifest records it, no other files.\n");
    } else {
        print(problem_lines(found));
    }
    if (found.clean()) return 0;
    // Reached with --json too, so the exit status and this summary do not depend on the output
    // format. With 2 problems in 5 archives it ends "2 problems found in 5 archives"; with no
    // archives the last part is dropped.
    const std::size_t count = found.problems.size();
    report(line.folder + ": " + std::to_string(count) + (count == 1 ? " problem" : " problems") + " found" +
           (found.archives ? " in " + std::to_string(found.archives) + " archives" : std::string()));
    return 1;
}

}  // namespace qel::edits
