// read_simfile: MSD parameters -> header properties and #NOTES charts.
#include "simfile/MsdParser.h"
#include "simfile/SmSimfile.h"
#include "simfile/TextDecoding.h"

namespace qel::simfile {

namespace {

std::string upper_key(const std::string& key) {
    std::string result = key;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Properties whose value is every component joined with ':'.
bool is_multi_valued(const std::string& upper) { return upper == "DISPLAYBPM" || upper == "ATTACKS"; }

std::string property_value(const MsdParameter& parameter, bool multi_valued) {
    const auto& components = parameter.components;
    if (components.size() < 2) return {};
    if (!multi_valued) return trim_component(components[1]);
    std::string value;
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (i > 1) value += ':';
        value += trim_component(components[i]);
    }
    return value;
}

void add_chart(SmSimfile& simfile, MsdParameter& parameter, const std::string& source_name) {
    auto& c = parameter.components;
    if (c.size() < 7) return;  // fewer than six fields: not a usable chart (skipped)
    SmChart chart;
    chart.steps_type = decode_text(trim_component(c[1]));
    chart.description = decode_text(trim_component(c[2]));
    chart.difficulty = decode_text(trim_component(c[3]));
    chart.meter = decode_text(trim_component(c[4]));
    chart.radar_values = decode_text(trim_component(c[5]));
    chart.note_data = std::move(c[6].text);  // raw; read on demand by read_note_data
    decode_text_in_place(chart.note_data);
    chart.source_name = source_name;
    chart.note_data_line = c[6].line;
    simfile.charts.push_back(std::move(chart));
}

}  // namespace

SmSimfile read_simfile(std::string_view bytes, const std::string& source_name) {
    SmSimfile simfile;
    parse_msd(bytes, [&](MsdParameter& parameter) {
        const std::string key = decode_text(trim_component(parameter.components[0]));
        const std::string upper = upper_key(key);
        if (upper == "NOTES" || upper == "NOTES2") {
            add_chart(simfile, parameter, source_name);
            return;
        }
        // A later duplicate replaces the earlier value (set_property keeps the
        // first position and ignores case).
        simfile.set_property(key, decode_text(property_value(parameter, is_multi_valued(upper))));
    });
    return simfile;
}

}  // namespace qel::simfile
