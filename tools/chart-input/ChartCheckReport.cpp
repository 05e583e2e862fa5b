/*
 * Checks the charts of one file and words the findings as text, JSON or import messages.
 * check_chart_file reads the bytes once and chooses by their content between chart data, which
 * holds a single chart, and a simfile, whose charts are checked one after another. Both paths
 * return the findings with the number of charts checked, and the callers pass those findings on to
 * the formatting functions. Errors in reading or choosing a chart travel as exceptions, except
 * through import_check_lines, which turns them into a message.
 */
#include "chart-input/ChartCheckReport.h"

#include "chart-input/ChartSource.h"
#include "chartcheck/ChartChecks.h"
#include "chartcheck/SimfileChecks.h"
#include "convert/ChartDataReader.h"
#include "simfile/SimfileReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace qel::tools {
namespace {

using chartcheck::Finding;

// Takes its source by value, so a temporary result is moved in and its findings are moved on
// without copying their texts.
void append(std::vector<Finding>& to, std::vector<Finding> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// No chart number means chart 1. Any other number is refused before the bytes are parsed.
CheckedFile check_chart_data(std::string bytes, std::optional<int> chart_number, chartcheck::Level level) {
    if (chart_number.value_or(1) != 1) {
        throw std::invalid_argument("chart data holds one chart, there is no chart " + std::to_string(*chart_number));
    }
    std::istringstream text(std::move(bytes));
    convert::ChartDataNotes read = convert::read_chart_data(text);
    chartcheck::ChartToCheck chart;
    chart.notes = std::move(read.notes);
    chart.columns = read.tracks;
    chart.chart = 1;
    std::vector<Finding> findings = chartcheck::check_chart(chart);
    // check_chart is given no level, so its findings are filtered afterwards. Those that compare
    // greater than the level asked for go, and those equal to it stay.
    std::erase_if(findings, [level](const Finding& f) { return f.level > level; });
    return {std::move(findings), 1};
}

CheckedFile check_simfile(const std::string& bytes, const std::string& path, std::optional<int> chart_number,
                          chartcheck::Level level) {
    const simfile::SmSimfile sim = simfile::read_simfile(bytes, path);
    // Timing belongs to the whole file, so its findings come first and once, whichever chart was
    // asked for.
    CheckedFile checked{chartcheck::timing_findings(sim), 0};
    // Unreadable charts keep their place in the numbering. With two readable charts and one
    // unreadable, all charts means positions 1 to 3, while a given number 2 runs the loop for 2
    // alone.
    const int count = static_cast<int>(sim.charts.size() + sim.unreadable_charts.size());
    const int first = chart_number.value_or(1);
    // A file without charts still asks select_chart for position 1, so it is not quietly reported
    // as having no findings.
    const int last = chart_number.value_or(std::max(count, 1));
    for (int position = first; position <= last; ++position) {
        const simfile::SmChart& chart = simfile::select_chart(sim, position, path);
        const std::optional<figures::ChartTiming> timing = chart_timing(sim, chart);
        // A chart without timing is passed as a null pointer. Otherwise the pointer is to this
        // pass's local value, so it is good only during the call.
        append(checked.findings, chartcheck::check_simfile_chart(sim, chart, timing ? &*timing : nullptr, level));
        ++checked.charts;
    }
    return checked;
}

// A number beyond 64 bits as its text, as the other reports give it.
nlohmann::ordered_json whole(const mpz_class& value) {
    return value.fits_slong_p() ? nlohmann::ordered_json(value.get_si()) : nlohmann::ordered_json(value.get_str());
}

// Gives JSON null for a missing value, so the key stays in the object.
nlohmann::ordered_json nullable(const std::optional<int>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

}  // namespace

CheckedFile check_chart_file(const std::string& path, std::optional<int> chart_number, chartcheck::Level level) {
    std::string bytes = read_chart_bytes(path);
    // The bytes are moved only once the content test is done with them, and this branch returns,
    // so the simfile path still has them whole.
    if (is_chart_data(bytes)) return check_chart_data(std::move(bytes), chart_number, level);
    return check_simfile(bytes, path, chart_number, level);
}

bool any_against(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.counts_against(); });
}

// Ends every finding with a newline. A finding whose chart is 0 belongs to no single chart and
// gets no prefix, even when charts are named.
std::string findings_text(const std::vector<Finding>& findings, bool name_charts) {
    if (findings.empty()) return "No findings.\n";
    std::string text;
    for (const Finding& finding : findings) {
        if (name_charts && finding.chart > 0) text += "chart " + std::to_string(finding.chart) + ": ";
        text += chartcheck::finding_text(finding) + "\n";
    }
    return text;
}

// Every object has the same keys in the same order. Measure and beat are first set to null, which
// fixes their place, and are overwritten when the finding has a beat. A beat is a pair of
// numerator and denominator within its measure: 3/2 becomes [3,2].
std::string findings_json(const std::vector<Finding>& findings) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const Finding& finding : findings) {
        nlohmann::ordered_json object;
        object["chart"] = finding.chart > 0 ? nlohmann::ordered_json(finding.chart) : nlohmann::ordered_json();
        object["code"] = finding.code;
        object["level"] = chartcheck::level_name(finding.level);
        object["measure"] = nullptr;
        object["beat"] = nullptr;
        if (finding.beat) {
            const chart::Rational beat = chartcheck::beat_in_measure(*finding.beat);
            object["measure"] = whole(chartcheck::measure_of(*finding.beat));
            object["beat"] = nlohmann::ordered_json::array({whole(beat.numerator()), whole(beat.denominator())});
        }
        object["line"] = nullable(finding.line);
        object["sentence"] = finding.sentence;
        array.push_back(std::move(object));
    }
    return array.dump() + "\n";
}

// A standard exception does not leave this function's try block: a chart that could not be checked
// becomes one line with the reason, replacing any gathered so far. The loop may run over a member
// of the returned temporary, since the range keeps the whole object alive.
std::vector<std::string> import_check_lines(const std::string& path, int chart_number) {
    std::vector<std::string> lines;
    try {
        for (const Finding& finding : check_chart_file(path, chart_number, chartcheck::Level::Warning).findings) {
            lines.push_back(path + ": " + chartcheck::finding_text(finding));
        }
    } catch (const std::exception& e) {
        lines = {path + ": the chart was not checked: " + e.what()};
    }
    return lines;
}

}  // namespace qel::tools
