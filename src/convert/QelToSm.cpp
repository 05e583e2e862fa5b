// The service's chart data -> SM chart.

#include "convert/Conversions.h"

#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qel::convert {

namespace {

std::string note_name(std::size_t index) { return "noteData[" + std::to_string(index) + "]"; }

// The kind is decided by which members are present, never by their values:
// "mine" (even false, even beside "len") makes a mine, otherwise "len" a hold.
NoteKind note_kind(const ordered_json& object) {
    if (object.contains("mine")) {
        return NoteKind::Mine;
    }
    return object.contains("len") ? NoteKind::HoldHead : NoteKind::Tap;
}

// Appends the note of one note object (and a hold's tail) and moves the
// running beat by the object's "beat" distance; a hold's length does not move
// it.
void append_notes(const ordered_json& object, std::size_t index, Rational& running_beat,
                  std::vector<ChartNote>& notes) {
    const std::string name = note_name(index);
    running_beat += rational_from_json(required_member(object, "beat", name), name + ".beat");

    ChartNote note;
    note.beat = running_beat;
    note.column = count_from_json(required_member(object, "track", name), name + ".track");
    note.kind = note_kind(object);
    note.player = object.contains("pn") ? 1 : 0;  // any value, 0 included

    std::optional<ChartNote> tail;
    if (note.kind == NoteKind::HoldHead) {
        const Rational length = rational_from_json(object.at("len"), name + ".len");
        note.tail_beat = running_beat + length;
        tail = ChartNote{*note.tail_beat, note.column, NoteKind::Tail, note.player, std::nullopt};
    }
    notes.push_back(std::move(note));
    if (tail) {
        notes.push_back(std::move(*tail));
    }
}

std::string double_text(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::vector<ChartNote> notes_from_qel(const ordered_json& qel_chart_data) {
    const ordered_json& note_list = required_member(qel_chart_data, "noteData", "chart data");
    if (!note_list.is_array()) {
        throw ChartDataError("noteData: expected an array, got " + std::string(note_list.type_name()));
    }

    // The first element is the header object, skipped unread; an empty array
    // simply has no notes.
    std::vector<ChartNote> notes;
    Rational running_beat;
    for (std::size_t index = 1; index < note_list.size(); ++index) {
        append_notes(note_list[index], index, running_beat, notes);
    }

    // Equal beats keep the order in which the notes were made, so a hold's
    // tail stays ahead of a tap created after it on the same beat.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ChartNote& a, const ChartNote& b) { return a.beat < b.beat; });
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
    const std::vector<ChartNote> notes = notes_from_qel(qel_chart_data);
    const int columns = count_from_json(required_member(qel_chart_data, "tracks", "chart data"), "tracks");

    // Only the meter, the steps type and the note data are set; the SM writer
    // fills the other fields with its defaults.
    simfile::SmChart chart;
    chart.meter = meter_text(meter);
    chart.steps_type = "qel-" + edit_style;
    chart.note_data = simfile::build_note_data(notes, columns, warn);
    return chart;
}

}  // namespace qel::convert
