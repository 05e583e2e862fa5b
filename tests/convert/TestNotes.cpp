/*
 * Feeds tests their SM charts and chart data text, and decodes chart data a second way to check
 * the converters against. Text given to read_chart_data_text passes through both readers, which
 * have to agree before a result or an exception reaches the test. Decoded notes are sorted on all
 * their fields, so that whole lists can be compared.
 */
#include "TestNotes.h"

#include "convert/QelToSm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>
#include <typeinfo>

namespace qel::convert::test {

namespace {

chart::Rational pair_value(const nlohmann::ordered_json& pair) {
    return chart::Rational(pair.at(0).get<long long>(), pair.at(1).get<long long>());
}

}  // namespace

simfile::SmChart sm_chart(const std::string& steps_type, const std::string& note_data) {
    simfile::SmChart chart;
    chart.steps_type = steps_type;
    chart.difficulty = "Edit";
    chart.meter = "1";
    chart.note_data = note_data;
    chart.source_name = "test.sm";
    chart.note_data_line = 1;
    return chart;
}

// The text is read from memory and from a stream; both readers must agree,
// in what they read and in what they refuse.
ChartDataNotes read_chart_data_text(const std::string& chart_data_text) {
    std::istringstream stream(chart_data_text);
    ChartDataNotes in_memory;
    try {
        in_memory = read_chart_data(std::string_view(chart_data_text));
    } catch (const std::exception& error) {
        try {
            (void)read_chart_data(stream);
            ADD_FAILURE() << "read from a stream, it was taken: " << error.what();
        } catch (const std::exception& streamed) {
            // typeid looks at the thrown object's own class, so the same message from a different
            // exception class fails too.
            EXPECT_TRUE(typeid(streamed) == typeid(error)) << streamed.what();
            EXPECT_STREQ(streamed.what(), error.what());
        }
        // The inner handler has ended by now, so this rethrows the error of the in-memory reader,
        // and callers can expect it by its type.
        throw;
    }
    const ChartDataNotes streamed = read_chart_data(stream);
    EXPECT_EQ(streamed.tracks, in_memory.tracks);
    EXPECT_TRUE(streamed.notes == in_memory.notes);
    return in_memory;
}

simfile::SmChart qel_text_to_sm(const std::string& chart_data_text, const nlohmann::ordered_json& meter,
                                const std::string& edit_style, const simfile::WarningSink& warn) {
    std::istringstream text(chart_data_text);
    return convert_qel_text_to_sm(text, meter, edit_style, warn);
}

std::vector<chart::ChartNote> absolute_notes(const nlohmann::ordered_json& chart_data) {
    std::vector<chart::ChartNote> notes;
    const auto& note_list = chart_data.at("noteData");
    chart::Rational beat;
    // Entry 0 holds the version, not a note.
    for (std::size_t index = 1; index < note_list.size(); ++index) {
        const auto& object = note_list[index];
        // Distances run from head to head: 2 then 1 give beats 2 and 3, whatever a hold's length.
        beat += pair_value(object.at("beat"));
        chart::ChartNote note{
            beat, object.at("track").get<int>(), chart::NoteKind::Tap, object.contains("pn") ? 1 : 0, {}};
        if (object.contains("mine")) {
            note.kind = chart::NoteKind::Mine;
        } else if (object.contains("len")) {
            note.kind = chart::NoteKind::HoldHead;
            note.tail_beat = beat + pair_value(object.at("len"));
        }
        notes.push_back(note);
    }
    sort_notes(notes);
    return notes;
}

void sort_notes(std::vector<chart::ChartNote>& notes) {
    // The tie holds references into the note, so the note must be taken by reference, not by
    // value.
    const auto key = [](const chart::ChartNote& n) {
        return std::tie(n.beat, n.player, n.column, n.kind, n.tail_beat);
    };
    std::sort(notes.begin(), notes.end(),
              [&](const chart::ChartNote& a, const chart::ChartNote& b) { return key(a) < key(b); });
}

}  // namespace qel::convert::test
