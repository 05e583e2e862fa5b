// write_simfile: properties and charts as SM text.
#include "simfile/SimfileWriter.h"

#include "AsciiText.h"
#include "MsdWriter.h"
#include "TextDecoding.h"
#include "simfile/SimfileError.h"

namespace qel::simfile {

namespace {

// Radar values of a chart the caller left empty: 22 zeros, 11 for each of the
// two players. They only describe the chart; no note depends on them.
std::string default_radar_values() {
    std::string zeros;
    for (int i = 0; i < 22; ++i) {
        if (i > 0) zeros += ',';
        zeros += "0.000000";
    }
    return zeros;
}

// Escaped, and always UTF-8: text that is not valid UTF-8 is decoded as
// Windows-1252 first, which is also what our reader does with such bytes.
void append_field(std::string& out, std::string_view text, bool protect_blanks = true) {
    if (is_valid_utf8(text)) {
        append_msd_escaped(out, text, protect_blanks);
    } else {
        append_msd_escaped(out, cp1252_to_utf8(text), protect_blanks);
    }
}

void write_chart(std::string& out, const SmChart& chart) {
    out += "#NOTES:\n";
    const std::string difficulty = chart.difficulty.empty() ? std::string("Edit") : chart.difficulty;
    const std::string radar = chart.radar_values.empty() ? default_radar_values() : chart.radar_values;
    for (const std::string* value : {&chart.steps_type, &chart.description, &difficulty, &chart.meter, &radar}) {
        out += "     ";
        append_field(out, *value);
        out += ":\n";
    }
    // The note data is read untrimmed, so its blanks need no escapes; rows
    // start on the line after the radar values.
    append_field(out, chart.note_data, false);
    if (!chart.note_data.empty() && chart.note_data.back() != '\n') out += '\n';
    out += ";\n";
}

}  // namespace

std::string write_simfile(const SmSimfile& simfile) {
    std::string out;
    std::size_t size = 64;
    for (const auto& [key, value] : simfile.properties()) size += key.size() + value.size() + 4;
    for (const SmChart& chart : simfile.charts) size += chart.note_data.size() + 256;
    out.reserve(size);

    for (const auto& [key, value] : simfile.properties()) {
        if (is_chart_key(key)) {
            throw SimfileError("simfile", 0,
                               "a property cannot be named \"" + key + "\": the key is reserved for charts");
        }
        out += '#';
        append_field(out, key);
        out += ':';
        append_field(out, value);
        out += ";\n";
    }
    for (const SmChart& chart : simfile.charts) {
        out += '\n';
        write_chart(out, chart);
    }
    return out;
}

}  // namespace qel::simfile
