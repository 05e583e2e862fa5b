#pragma once

// The members of a note object that the conversion to SM reads, and the rules
// that turn them into notes. The streaming chart data reader (ChartDataSax.h)
// fills a NoteObject for each note object and hands it to append_notes.

#include "chart/ChartNote.h"
#include "convert/ChartData.h"

#include <cstddef>
#include <vector>

namespace qel::convert {

// One member's value, by shape: a number, a pair of numbers, or anything else
// (kept as JSON, for the error message).
struct MemberValue {
    enum class Shape : unsigned char { Absent, Number, Pair, Other } shape = Shape::Absent;
    JsonNumber first, second;  // Number: first; Pair: both
    const ordered_json* other = nullptr;  // Other: the value
};

struct NoteObject {
    MemberValue beat, track, len;
    bool has_mine = false;
    bool has_pn = false;

    // As a new one, without rebuilding the values an absent member keeps.
    void clear() {
        beat.shape = track.shape = len.shape = MemberValue::Shape::Absent;
        has_mine = has_pn = false;
    }
};

chart::Rational rational_of(const MemberValue& value, const ValueName& what);
int count_of(const MemberValue& value, const ValueName& what);

// Appends the note of the note object at noteData[index] (and a hold's tail)
// and moves the running beat by its "beat" distance; a hold's length does not
// move it. Throws ChartDataError naming the member.
void append_notes(const NoteObject& object, std::size_t index, chart::Rational& running_beat,
                  std::vector<chart::ChartNote>& notes);

// Sorts by beat; equal beats keep the order in which the notes were made, so a
// hold's tail stays ahead of a tap created after it on the same beat.
void sort_notes_by_beat(std::vector<chart::ChartNote>& notes);

}  // namespace qel::convert
