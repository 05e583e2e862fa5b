/*
 * Each command reads its input, builds its whole text in a CommandOutput and returns it with the
 * warnings met on the way, so nothing is printed here and a failure leaves no partial result. The
 * work runs inside naming_the_file, which ties an error to the path being handled. Conversions
 * leave the exit status at 0, while the diff and the check set it from what they found.
 */
#include "Commands.h"

#include "RegularFileBuffer.h"
#include "chart-input/ChartCheckReport.h"
#include "chart-input/ChartDiffReport.h"
#include "chart-input/ChartSource.h"
#include "chart-input/FiguresReport.h"
#include "chart-input/TechReport.h"

#include "convert/QelToSm.h"
#include "convert/SmToQel.h"
#include "files/FileError.h"
#include "files/FileReading.h"
#include "files/RegularFile.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <istream>

namespace qel::tools {

namespace {

using convert::ordered_json;

// All digits (that fit 64 bits) is a number, anything else a text; either way
// the meter reaches the SM file as the same digits.
ordered_json meter_json(const std::string& meter) {
    std::uint64_t number = 0;
    const char* end = meter.data() + meter.size();
    // all_of holds for an empty range, so the separate test keeps an empty meter a text. A sign or
    // a point also makes it a text: "12" can become a number, "-3" and "12.5" cannot.
    const bool digits_only =
        !meter.empty() && std::all_of(meter.begin(), meter.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits_only && std::from_chars(meter.data(), end, number).ptr == end) {
        return number;
    }
    return meter;
}

}  // namespace

CommandOutput sm_file_to_qel(const std::string& path, int chart_number) {
    return naming_the_file(path, [&] {
        CommandOutput output;
        // Warnings are gathered in the output by reference, so those collected before an exception
        // are lost with it.
        const auto collect = [&output](const std::string& warning) { output.warnings.push_back(warning); };
        const simfile::SmSimfile simfile = simfile::read_simfile(files::read_file_bytes(path), path);
        output.text = convert::convert_sm_to_qel_text(simfile::select_chart(simfile, chart_number, path), collect);
        output.text += '\n';
        return output;
    });
}

CommandOutput qel_file_to_sm(const std::string& path, const std::string& meter, const std::string& style) {
    return naming_the_file(path, [&] {
        CommandOutput output;
        // Unlike the other commands, this one puts the path in front of each warning itself.
        const auto collect = [&output, &path](const std::string& warning) {
            output.warnings.push_back(path + ": " + warning);
        };
        simfile::SmSimfile simfile;
        {
            // Read piece by piece: the file's text is never held whole.
            files::RegularFile file(path);
            // The buffer refers to the file and the stream to the buffer, so they must be declared
            // in this order. The block ends all three before the simfile is written.
            RegularFileBuffer pieces(file);
            std::istream text(&pieces);
            text.exceptions(std::ios::badbit);  // a failed read throws its own error, not a stream failure
            simfile.charts.push_back(convert::convert_qel_text_to_sm(text, meter_json(meter), style, collect));
        }
        output.text = simfile::write_simfile(simfile);
        return output;
    });
}

CommandOutput chart_stats(const std::string& path, int chart_number, bool json, bool feet) {
    return naming_the_file(path, [&] {
        CommandOutput output;
        const auto collect = [&output](const std::string& warning) { output.warnings.push_back(warning); };
        const ChartSource source = read_chart_source(path, chart_number, collect);
        // A source without timing is passed as a null pointer; otherwise the pointer leads into
        // `source`, which must outlive the call.
        const figures::ChartFigures figures =
            figures::chart_figures(source.notes, source.timing ? &*source.timing : nullptr, chart_layout(source));
        const footplacement::ChartPlacement placement = chart_placement(source);
        if (json) {
            ordered_json object = figures_object(figures);
            // The tech members join the same object after the figures, so the JSON stays one
            // object on one line.
            add_tech_members(object, placement, feet);
            output.text = object.dump() + '\n';
        } else {
            output.text = figures_text(figures) + tech_text(placement, feet);
        }
        return output;
    });
}

CommandOutput chart_diff(const std::string& path_a, int chart_a, const std::string& path_b, int chart_b, bool json) {
    CommandOutput output;
    const auto read = [&output](const std::string& path, int chart_number) {
        return naming_the_file(path, [&] {
            const auto collect = [&output](const std::string& warning) { output.warnings.push_back(warning); };
            return read_chart_source(path, chart_number, collect);
        });
    };
    // Chart A is read first: its warnings come before chart B's, and if it fails, B's file is not
    // opened.
    const ChartSource a = read(path_a, chart_a);
    const ChartSource b = read(path_b, chart_b);
    // Returns a pointer into the source it is given, so `a` and `b` must stay alive through the
    // comparison.
    const auto timing = [](const ChartSource& source) { return source.timing ? &*source.timing : nullptr; };
    const chartdiff::ChartDiff diff = naming_the_file(path_b, [&] {
        try {
            return chartdiff::compare_charts(a.notes, timing(a), b.notes, timing(b), chart_layout(a), chart_layout(b));
        } catch (const std::invalid_argument&) {
            // A chart the figures refuse: chart A's is named when it is at fault.
            naming_the_file(path_a, [&] { figures::chart_figures(a.notes, timing(a), chart_layout(a)); });
            // Reached when chart A's figures raise no error of their own, so the first error goes
            // on under path_b, the path of the enclosing call.
            throw;
        }
    });
    output.text = json ? diff_json(diff) : diff_text(diff);
    output.exit_status = diff.charts_differ() ? 1 : 0;
    return output;
}

CommandOutput chart_check(const std::string& path, std::optional<int> chart_number, bool json) {
    return naming_the_file(path, [&] {
        const CheckedFile checked = check_chart_file(path, chart_number);
        CommandOutput output;
        // Without a chart number every chart is checked, and the text form is told so by its
        // second argument.
        output.text = json ? findings_json(checked.findings) : findings_text(checked.findings, !chart_number);
        output.exit_status = any_against(checked.findings) ? 1 : 0;
        return output;
    });
}

}  // namespace qel::tools
