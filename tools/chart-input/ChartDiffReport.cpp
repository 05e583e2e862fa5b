/*
 * Words the difference between two charts, A and B, as a short text or as one line of JSON. Both
 * forms read an already computed ChartDiff and compare no notes themselves. The text gives totals
 * and then a line for each changed measure, while the JSON lists the notes, the changes and the
 * figures of both charts. Small helpers build the JSON from the inside out: fractions, then a
 * note's place, then whole notes and changes. B is read as the later state, so a note only in B
 * counts as added.
 */
#include "chart-input/ChartDiffReport.h"

#include "chart-input/FiguresReport.h"

#include <nlohmann/json.hpp>

namespace qel::tools {

namespace {

using chart::ChartNote;
using chart::Rational;
using nlohmann::ordered_json;

// Three states: an empty value means that no comparison was made, which must not read as "the
// same".
std::string timing_text(const std::optional<bool>& differs) {
    if (!differs) return "timing not compared";
    return *differs ? "timing differs" : "timing the same";
}

std::string notes_text(std::int64_t notes) { return std::to_string(notes) + (notes == 1 ? " note" : " notes"); }

std::string counts_text(int added, int removed, int changed) {
    return std::to_string(added) + " added, " + std::to_string(removed) + " removed, " + std::to_string(changed) +
           " changed";
}

// A pair of numerator and denominator keeps beats exact where a decimal could not: 3/2 becomes
// [3,2]. If the value does not fit 64 bits, both parts are given as text, so a reader never meets
// a mixed pair.
ordered_json fraction(const Rational& value) {
    // Arrays made as arrays: a list of two texts could otherwise be read as a key and its value.
    if (value.fits_i64()) return ordered_json::array({value.numerator_i64(), value.denominator_i64()});
    return ordered_json::array({value.numerator().get_str(), value.denominator().get_str()});
}

// Tail minus head, in beats: a head at 4 with its tail at 11/2 gives 3/2. Empty for a note without
// a tail.
std::optional<Rational> length_of(const ChartNote& note) {
    if (!note.tail_beat) return std::nullopt;
    return *note.tail_beat - note.beat;
}

// The keys that every note and change begins with. Callers add their own after them, and
// ordered_json keeps that order.
ordered_json note_place(const ChartNote& note) {
    return {{"player", note.player}, {"beat", fraction(note.beat)}, {"column", note.column}};
}

// The length key is left out for a note without a tail, whereas a length change gives null in its
// place.
ordered_json note_object(const ChartNote& note) {
    ordered_json object = note_place(note);
    object["kind"] = chart::note_kind_name(note.kind);
    if (const auto length = length_of(note)) object["length"] = fraction(*length);
    return object;
}

ordered_json notes_array(const std::vector<ChartNote>& notes) {
    ordered_json array = ordered_json::array();
    for (const ChartNote& note : notes) array.push_back(note_object(note));
    return array;
}

// The place comes from A's note alone. The kinds are a pair, A's first and then B's.
ordered_json kind_changes(const std::vector<chartdiff::NoteChange>& changes) {
    ordered_json array = ordered_json::array();
    for (const auto& [a, b] : changes) {
        ordered_json object = note_place(a);
        object["kind"] = ordered_json::array({chart::note_kind_name(a.kind), chart::note_kind_name(b.kind)});
        array.push_back(std::move(object));
    }
    return array;
}

ordered_json length_changes(const std::vector<chartdiff::NoteChange>& changes) {
    // The return type is spelled out because a length and a null must come back as the same JSON
    // type. A side without a tail thus keeps its position in the pair.
    const auto length_json = [](const ChartNote& note) -> ordered_json {
        const auto length = length_of(note);
        return length ? fraction(*length) : ordered_json(nullptr);
    };
    ordered_json array = ordered_json::array();
    for (const auto& [a, b] : changes) {
        ordered_json object = note_place(a);
        object["kind"] = chart::note_kind_name(a.kind);
        object["length"] = ordered_json::array({length_json(a), length_json(b)});
        array.push_back(std::move(object));
    }
    return array;
}

}  // namespace

// The timing verdict is printed whether or not the charts differ, so the text can say that the
// charts are the same and that the timing differs.
std::string diff_text(const chartdiff::ChartDiff& diff) {
    const std::string timing = timing_text(diff.timing_differs);
    if (!diff.charts_differ()) {
        return "The charts are the same: " + notes_text(diff.figures_a.notes) + "; " + timing + "\n";
    }
    // Changes of kind and of length are counted together. With two notes only in B, one only in A,
    // one changed kind and one changed length, the line reads "2 added, 1 removed, 2 changed".
    const auto changed = static_cast<int>(diff.kind_changed.size() + diff.length_changed.size());
    std::string text =
        "A: " + notes_text(diff.figures_a.notes) + ", B: " + notes_text(diff.figures_b.notes) + "; " +
        counts_text(static_cast<int>(diff.only_in_b.size()), static_cast<int>(diff.only_in_a.size()), changed);
    // Without measures the phrase is dropped, so the text never says "in 0 measures".
    if (!diff.measures.empty()) {
        text += " in " + std::to_string(diff.measures.size()) + (diff.measures.size() == 1 ? " measure" : " measures");
    }
    text += "; " + timing + "\n";
    for (const chartdiff::MeasureChange& m : diff.measures) {
        text += "measure " + std::to_string(m.measure) + ": " + counts_text(m.added, m.removed, m.changed) + "\n";
    }
    return text;
}

std::string diff_json(const chartdiff::ChartDiff& diff) {
    // Only the measure numbers go into the JSON; the counts for each measure appear in the text
    // form alone.
    ordered_json measures = ordered_json::array();
    for (const chartdiff::MeasureChange& m : diff.measures) measures.push_back(m.measure);
    // A list of pairs that each start with a text becomes an object, with its keys in the order
    // written here. Timing that was not compared is null, distinct from false.
    const ordered_json object = {
        {"only_in_a", notes_array(diff.only_in_a)},
        {"only_in_b", notes_array(diff.only_in_b)},
        {"kind_changed", kind_changes(diff.kind_changed)},
        {"length_changed", length_changes(diff.length_changed)},
        {"measures", std::move(measures)},
        {"timing_differs", diff.timing_differs ? ordered_json(*diff.timing_differs) : ordered_json(nullptr)},
        {"figures", {{"a", figures_object(diff.figures_a)}, {"b", figures_object(diff.figures_b)}}},
    };
    return object.dump() + '\n';
}

}  // namespace qel::tools
