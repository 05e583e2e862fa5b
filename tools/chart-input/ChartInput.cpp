/*
 * Turns a file into one chart with its notes, column count and header texts. read_chart_input
 * reads the bytes once, picks the format from their first meaningful character and passes them to
 * one of two builders. All of this runs inside naming_the_file, so a failure in reading, choosing
 * the chart or parsing passes through it. Fields that a builder does not set keep their defaults.
 */
#include "chart-input/ChartInput.h"

#include "chart-input/CommandError.h"
#include "convert/ChartDataReader.h"
#include "simfile/FileReading.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SmSimfile.h"

#include <charconv>
#include <string_view>

namespace qel::tools {

namespace {

// The byte order mark goes first, as it is not among the skipped white space. Empty or blank input
// is not chart data and is left to the simfile reader.
bool is_chart_data(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

ChartInput chart_data_input(const std::string& bytes, const std::string& path, int chart_number) {
    if (chart_number != 1) {
        throw file_error(path, "chart data holds one chart, there is no chart " + std::to_string(chart_number));
    }
    convert::ChartDataNotes read = convert::read_chart_data(bytes);
    ChartInput input;
    input.notes = std::move(read.notes);
    input.columns = read.tracks;
    input.chart_data = true;
    return input;
}

std::string property(const simfile::SmSimfile& simfile, std::string_view key) {
    return simfile.property(key).value_or("");
}

ChartInput simfile_input(const std::string& bytes, const std::string& path, int chart_number) {
    const simfile::SmSimfile simfile = simfile::read_simfile(bytes, path);
    const simfile::SmChart& chart = simfile::select_chart(simfile, chart_number, path);
    ChartInput input;
    // The warnings are added to the result while the notes are being read, so input has to exist
    // before this call.
    simfile::NoteData note_data =
        simfile::read_note_data(chart, [&input](const std::string& warning) { input.warnings.push_back(warning); });
    input.notes = std::move(note_data.notes);
    input.columns = note_data.columns;
    input.title = property(simfile, "TITLE");
    input.subtitle = property(simfile, "SUBTITLE");
    input.artist = property(simfile, "ARTIST");
    input.steps_type = chart.steps_type;
    input.difficulty = chart.difficulty;
    input.meter = chart.meter;
    input.description = chart.description;
    // Without a #BPMS the timing stays unset, and stops and offset are not looked at.
    if (const auto bpms = simfile.property("BPMS")) {
        input.timing = figures::ChartTiming::from_sm(*bpms, property(simfile, "STOPS"), property(simfile, "OFFSET"));
    }
    return input;
}

}  // namespace

ChartInput read_chart_input(const std::string& path, int chart_number) {
    return naming_the_file(path, [&] {
        const std::string bytes = simfile::read_file_bytes(path);
        return is_chart_data(bytes) ? chart_data_input(bytes, path, chart_number)
                                    : simfile_input(bytes, path, chart_number);
    });
}

int parse_chart_number(const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "2x" stops before its end, "0" is below 1, and a number too
    // large for an int gives an error code.
    if (error != std::errc() || end != text.data() + text.size() || number < 1) {
        throw UsageError("--chart needs a chart number from 1, got '" + text + "'");
    }
    return number;
}

}  // namespace qel::tools
