#pragma once

#include "chart/ChartNote.h"
#include "chart/Rational.h"
#include "figures/ChartTiming.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qel::footplacement {

// Steps within this many seconds of a row's first step belong to that row.
inline constexpr double row_tolerance_seconds = 0.0005;

// One row of steps of one player; each mask has one bit per column.
struct StepRow {
    chart::Rational beat;  // of the row's first step
    double seconds = 0;
    std::uint8_t stepped = 0;  // taps, hold and roll heads, lifts
    std::uint8_t held = 0;  // holds and rolls from an earlier row still down
    std::uint8_t fresh_holds = 0;  // held columns whose head is in the previous row
    std::uint8_t mines = 0;  // mines after the previous row up to this row
    // A hold active in the previous row and not ending there: the same foot
    // may step twice in a row without it being a doublestep to mark.
    bool hold_allows_doublestep = false;
};

// Which notes are one player's, and which of their columns is column 0.
struct NoteSelection {
    int player = -1;  // -1: every player
    int first_column = 0;
    int columns = 4;
};

// The rows of the selected notes in order of time. Fakes and the notes of
// beats the timing does not judge are left out; a hold or roll head without
// a tail counts as a tap.
std::vector<StepRow> step_rows(const std::vector<chart::ChartNote>& notes, const NoteSelection& selection,
                               const figures::ChartTiming& timing);

}  // namespace qel::footplacement
