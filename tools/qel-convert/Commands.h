#pragma once

#include "chart-input/CommandError.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::tools {

// The full output of a successful command, printed only once it is complete,
// and the reader's or writer's warnings, printed after it.
struct CommandOutput {
    std::string text;
    std::vector<std::string> warnings;
    int exit_status = 0;  // diff: 1 when the charts differ
};

// The chart data of the `chart_number`-th chart (from 1, in file order,
// counting charts that cannot be read) of an SM or SSC file, as one line of
// JSON. Throws CommandError; selecting a chart that cannot be read is one,
// naming its line.
CommandOutput sm_file_to_qel(const std::string& path, int chart_number);

// An SM simfile holding the one chart made from the chart data in a JSON file.
// `meter` is taken as a JSON number when it is all digits, otherwise as text.
// Throws CommandError.
CommandOutput qel_file_to_sm(const std::string& path, const std::string& meter, const std::string& style);

// The figures of the `chart_number`-th chart of an SM or SSC simfile or of
// chart data (ChartSource.h) and its foot placement's counts (with `feet`
// also the feet of each row), as lines of text or one JSON object
// (FiguresReport.h, TechReport.h). Throws CommandError.
CommandOutput chart_stats(const std::string& path, int chart_number, bool json, bool feet);

// The differences between the `chart_a`-th chart of the file `path_a` and the
// `chart_b`-th of `path_b` (each a file as chart_stats takes it), as lines of
// text or one JSON object (ChartDiffReport.h); exit status 1 when the charts
// differ. Throws CommandError naming the file at fault.
CommandOutput chart_diff(const std::string& path_a, int chart_a, const std::string& path_b, int chart_b, bool json);

// The findings of the `chart_number`-th chart of a file as chart_stats takes
// it, or of every chart when none is given, as lines of text or one JSON
// array (ChartCheckReport.h); exit status 1 when an error or a warning is
// among them. Throws CommandError.
CommandOutput chart_check(const std::string& path, std::optional<int> chart_number, bool json);

}  // namespace qel::tools
