#pragma once

// The checks of one chart before it is uploaded.

#include "chart/ChartNote.h"
#include "chartcheck/Finding.h"
#include "figures/ChartTiming.h"
#include "simfile/NoteRows.h"

#include <string>
#include <vector>

namespace qel::chartcheck {

// A chart as the checks take it.
struct ChartToCheck {
    // In any order. A hold or roll head either carries its tail's beat, with
    // or without a Tail note on that beat (as chart data gives it), or comes
    // with its Tail note only (as read_note_data gives it, heads not joined):
    // the checks pair heads with tails as the conversion does
    // (simfile/NoteGroups.cpp).
    std::vector<chart::ChartNote> notes;
    int columns = 0;
    std::string steps_type;  // "" when not known (chart data)
    // The seconds of each beat; without it mine-near-step and before-music
    // are not checked.
    const figures::ChartTiming* timing = nullptr;
    // The note rows with their lines (read_note_rows); none for chart data,
    // which then has no lines and no columns check.
    std::vector<simfile::NoteRow> rows;
    int note_data_line = 0;  // the line of a finding about the whole chart; 0: none
    int chart = 0;  // the chart's place in its file, given to each finding
};

// Every finding of the chart, those about the whole chart first, then by
// beat. Codes:
// - empty-chart (error): no step (tap, hold, roll or lift);
// - note-in-hold (error): a step or mine on a column while a hold or roll on
//   it is active, between its head and its tail;
// - lone-head, lone-tail (warning): a head without a tail, a tail without a
//   head;
// - mine-near-step (warning): a mine 90 ms or less before or after a step on
//   its column (timing needed; notes it does not judge are left aside);
// - before-music (warning): steps at a negative time, one finding at the
//   first (timing needed; notes it does not judge are left aside);
// - columns (error): rows with more or fewer cells than the chart's columns,
//   one finding at the first wider and one at the first narrower row;
// - service-drops (note): the notes the conversion leaves out
//   (convert::LeftOutNotes), one finding at the first of them.
// Columns count from 0; the second player's notes are named so.
std::vector<Finding> check_chart(const ChartToCheck& chart);

}  // namespace qel::chartcheck
