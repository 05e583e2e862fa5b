#pragma once

#include "chartcheck/Finding.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::tools {

// What check_chart_file found.
struct CheckedFile {
    std::vector<chartcheck::Finding> findings;
    int charts = 0;  // how many were checked
};

// The findings of a file given on the command line (a file as
// read_chart_source takes it): its timing's first (SM files only), then
// those of its `chart_number`-th chart, or of every chart when none is given.
// Each chart is timed as read_chart_source times it. Only findings up to
// `level` are given (check_simfile_chart). Throws FileError, ZipError,
// SimfileError (a chart that cannot be read is one, with --all too),
// ChartDataError, TimingError and std::invalid_argument as read_chart_source.
CheckedFile check_chart_file(const std::string& path, std::optional<int> chart_number,
                             chartcheck::Level level = chartcheck::Level::Note);

// True when an error or a warning is among the findings.
bool any_against(const std::vector<chartcheck::Finding>& findings);

// Text: one finding_text line each (Finding.h), "chart N: " before those of a
// chart when `name_charts`; "No findings." when there are none.
std::string findings_text(const std::vector<chartcheck::Finding>& findings, bool name_charts);

// JSON: an array on one line, one object a finding: "chart" (from 1; null
// for the file's timing), "code", "level", "measure" (from 0), "beat" (within
// the measure, as [numerator, denominator]), "line" (the file's) and
// "sentence"; null where a finding has no place or line.
std::string findings_json(const std::vector<chartcheck::Finding>& findings);

// What an import writes on the standard error stream before it sends the
// `chart_number`-th chart of `path`: "<path>: " and the finding_text of each
// error and warning of that chart (its notes are not looked for). A file that cannot be checked gives one
// line saying why instead: the import goes on as before and fails, if it
// does, where it always has.
std::vector<std::string> import_check_lines(const std::string& path, int chart_number);

}  // namespace qel::tools
