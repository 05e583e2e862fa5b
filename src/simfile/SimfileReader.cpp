// read_simfile: MSD parameters -> header properties and charts, SM or SSC.
#include "simfile/SimfileReader.h"

#include "AsciiText.h"
#include "MsdParser.h"
#include "SscChartSection.h"
#include "TextDecoding.h"
#include "files/FileReading.h"
#include "simfile/SimfileError.h"

#include <algorithm>
#include <optional>

namespace qel::simfile {

namespace {

// Binary files (images, archives) hold NUL bytes near their start; a text
// simfile holds none before its first parameter.
bool starts_as_binary(std::string_view bytes) {
    const std::string_view lead = bytes.substr(0, bytes.find('#'));
    return lead.find('\0') != std::string_view::npos;
}

// Keys of the format are made of ASCII letters and digits ("NOTES2",
// "BGCHANGES"); '#' in other text ("#include <x>", "# Title") gives none.
bool is_plausible_key(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) return false;
    }
    return true;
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

// Turns the parameters of one file, in order, into its simfile. The format
// is told by content: a #NOTEDATA parameter opens an SSC chart, and every
// key after it belongs to such a chart; a #NOTES outside one is an SM chart.
class SimfileBuilder {
public:
    SimfileBuilder(std::string_view bytes, const std::string& source_name) : bytes_(bytes), source_(source_name) {}

    void add(MsdParameter& parameter) {
        const std::string_view span = bytes_.substr(parameter.begin, parameter.end - parameter.begin);
        if (parameter.escape_after_non_ascii && !is_valid_utf8(span)) {
            // Legacy double-byte text (Shift-JIS and the like), whose second
            // byte may be 0x5C: such files come from the dialect without
            // escapes, so their '\' is part of a character and must not
            // swallow the ':' or ';' after it. Read the parameter that way.
            const MsdOptions old_dialect{.escapes = false, .first_line = parameter.line};
            parse_msd(
                span, [this](MsdParameter& p) { dispatch(p); }, old_dialect);
            return;
        }
        dispatch(parameter);
    }

    SmSimfile finish() && {
        close_section();
        if (!has_key_) throw SimfileError(source_, 0, "is not an SM or SSC simfile: it has no #KEY:VALUE; parameter");
        return std::move(simfile_);
    }

private:
    void dispatch(MsdParameter& parameter) {
        const std::string raw_key = trim_component(parameter.components[0]);
        has_key_ = has_key_ || is_plausible_key(raw_key);
        const std::string key = decode_text(raw_key);
        const std::string upper = ascii_upper(key);
        if (parameters_++ == 0) version_first_ = upper == "VERSION";
        if (upper == "NOTEDATA") {
            close_section();
            section_.emplace(source_, ++positions_, parameter.line);
        } else if (is_notes_key(upper)) {
            if (section_) {
                section_->add_notes(parameter);
            } else {
                add_sm_chart(parameter);
            }
        } else if (section_) {
            section_->add_key(upper, parameter);
        } else {
            // A later duplicate replaces the earlier value (set_property
            // keeps the first position and ignores case).
            simfile_.set_property(key, decode_text(property_value(parameter, is_multi_valued(upper))));
        }
    }

    void add_sm_chart(MsdParameter& parameter) {
        const int position = ++positions_;
        auto& c = parameter.components;
        if (c.size() < 7) {
            simfile_.unreadable_charts.push_back({position, parameter.line, too_few_fields(c.size() - 1)});
            return;
        }
        SmChart chart;
        chart.steps_type = decode_text(trim_component(c[1]));
        chart.description = decode_text(trim_component(c[2]));
        chart.difficulty = decode_text(trim_component(c[3]));
        chart.meter = decode_text(trim_component(c[4]));
        chart.radar_values = decode_text(trim_component(c[5]));
        chart.note_data = std::move(c[6].text);  // raw; read on demand by read_note_data
        decode_text_in_place(chart.note_data);
        chart.source_name = source_;
        chart.note_data_line = c[6].line;
        chart.position = position;
        simfile_.charts.push_back(std::move(chart));
    }

    std::string too_few_fields(std::size_t fields) const {
        std::string reason = "its #NOTES has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                             " where a chart has six (steps type, description, difficulty, meter, radar values, "
                             "note data)";
        if (version_first_) reason += "; in an SSC file a chart starts with #NOTEDATA";
        return reason;
    }

    void close_section() {
        if (!section_) return;
        auto chart = std::move(*section_).finish();
        section_.reset();
        if (auto* read = std::get_if<SmChart>(&chart)) {
            simfile_.charts.push_back(std::move(*read));
        } else {
            simfile_.unreadable_charts.push_back(std::move(std::get<UnreadableChart>(chart)));
        }
    }

    std::string_view bytes_;
    const std::string& source_;
    SmSimfile simfile_;
    std::optional<SscChartSection> section_;  // the SSC chart being read
    int positions_ = 0;  // chart parameters so far
    std::size_t parameters_ = 0;
    bool has_key_ = false;
    bool version_first_ = false;
};

}  // namespace

SmSimfile read_simfile(std::string_view bytes, const std::string& source_name) {
    if (bytes.empty()) throw SimfileError(source_name, 0, "the file is empty");
    if (starts_as_binary(bytes)) {
        throw SimfileError(source_name, 0, "is not an SM or SSC simfile: it holds binary data (NUL bytes)");
    }
    SimfileBuilder builder(bytes, source_name);
    parse_msd(bytes, [&](MsdParameter& parameter) { builder.add(parameter); });
    return std::move(builder).finish();
}

SmSimfile read_simfile_file(const std::filesystem::path& path) {
    return read_simfile(files::read_file_bytes(path), path.string());
}

const SmChart& select_chart(const SmSimfile& simfile, int position, const std::string& source_name) {
    const std::size_t count = simfile.charts.size() + simfile.unreadable_charts.size();
    if (count == 0) throw SimfileError(source_name, 0, "has no chart");
    if (position < 1 || static_cast<std::size_t>(position) > count) {
        throw SimfileError(source_name, 0,
                           "has " + std::to_string(count) + (count == 1 ? " chart" : " charts") + ", no chart " +
                               std::to_string(position));
    }
    const auto at = [position](const auto& chart) { return chart.position == position; };
    const auto unreadable = std::find_if(simfile.unreadable_charts.begin(), simfile.unreadable_charts.end(), at);
    if (unreadable != simfile.unreadable_charts.end()) {
        throw SimfileError(source_name, unreadable->line,
                           "chart " + std::to_string(position) + " cannot be read: " + unreadable->reason);
    }
    const auto chart = std::find_if(simfile.charts.begin(), simfile.charts.end(), at);
    if (chart == simfile.charts.end()) {
        throw SimfileError(source_name, 0, "has no chart " + std::to_string(position));  // not read from a file
    }
    return *chart;
}

}  // namespace qel::simfile
