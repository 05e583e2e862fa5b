// The service's chart data -> SM chart.

#include "convert/QelToSm.h"

#include "convert/ChartDataReader.h"
#include "convert/NoteObject.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qel::convert {

namespace {

std::string double_text(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// A chart with the meter, the steps type and the note data set; the SM writer
// fills the other fields with its defaults.
simfile::SmChart make_chart(const std::vector<chart::ChartNote>& notes, int columns, const ordered_json& meter,
                            const std::string& edit_style, const simfile::WarningSink& warn) {
    simfile::SmChart chart;
    chart.meter = meter_text(meter);
    chart.steps_type = "qel-" + edit_style;
    chart.note_data = simfile::build_note_data(notes, columns, warn);
    return chart;
}

}  // namespace

// The first element is the header object, skipped unread; an empty array
// simply has no notes.
std::vector<chart::ChartNote> notes_from_qel(const ordered_json& qel_chart_data) {
    const ordered_json& note_list = required_member(qel_chart_data, "noteData", "chart data");
    if (!note_list.is_array()) {
        throw ChartDataError("noteData: expected an array, got " + std::string(note_list.type_name()));
    }
    std::vector<chart::ChartNote> notes;
    notes.reserve(note_list.size());
    chart::Rational running_beat;
    for (std::size_t index = 1; index < note_list.size(); ++index) {
        const ordered_json& object = note_list[index];
        if (!object.is_object()) throw_not_an_object(ValueName(index, ""), object);
        append_notes(note_object(object), index, running_beat, notes);
    }
    sort_notes_by_beat(notes);
    return notes;
}

std::string meter_text(const ordered_json& meter) {
    switch (meter.type()) {
    case ordered_json::value_t::string:
        return meter.get<std::string>();
    case ordered_json::value_t::number_integer:
        return std::to_string(meter.get<std::int64_t>());
    case ordered_json::value_t::number_unsigned:
        return std::to_string(meter.get<std::uint64_t>());
    case ordered_json::value_t::number_float:
        if (std::isfinite(meter.get<double>())) {
            return double_text(meter.get<double>());
        }
        [[fallthrough]];
    default:
        throw ChartDataError("meter: expected a number or a text, got " + meter.dump().substr(0, 60));
    }
}

simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style) {
    return convert_qel_to_sm(qel_chart_data, meter, edit_style, simfile::stderr_warnings());
}

simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style, const simfile::WarningSink& warn) {
    const std::vector<chart::ChartNote> notes = notes_from_qel(qel_chart_data);
    const int columns = count_from_json(required_member(qel_chart_data, "tracks", "chart data"), "tracks");
    return make_chart(notes, columns, meter, edit_style, warn);
}

simfile::SmChart convert_qel_text_to_sm(std::string_view chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn) {
    const ChartDataNotes chart_data = read_chart_data(chart_data_text);
    return make_chart(chart_data.notes, chart_data.tracks, meter, edit_style, warn);
}

simfile::SmChart convert_qel_text_to_sm(std::istream& chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn) {
    const ChartDataNotes chart_data = read_chart_data(chart_data_text);
    return make_chart(chart_data.notes, chart_data.tracks, meter, edit_style, warn);
}

simfile::SmChart convert_qel_text_to_sm(simfile::RegularFile& chart_data_file, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn) {
    const ChartDataNotes chart_data = read_chart_data(chart_data_file);
    return make_chart(chart_data.notes, chart_data.tracks, meter, edit_style, warn);
}

}  // namespace qel::convert
