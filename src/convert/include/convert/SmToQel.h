#pragma once

// SM chart -> the service's chart data.

#include "chart/ChartNote.h"
#include "convert/LeftOutNotes.h"
#include "simfile/NoteGroups.h"
#include "simfile/SmChart.h"
#include "simfile/WarningSink.h"

#include <string>
#include <vector>

namespace qel::convert {

// The grouping pass the conversion runs the SM chart's notes through: it keeps
// taps, mines and hold heads with their tails, joins each head to its tail
// (the head then carries the tail's beat) and drops tails left without a head.
// Rolls and every other kind never come out.
//
// The pass gives every kept note a group of its own, in beat order, then
// player, then column, and joins a head to the next tail of the same player
// and column (a head left without a tail comes out as a tap). One group per
// note means no note of a jump is lost.
simfile::GroupingOptions sm_to_qel_grouping();

// An SM chart converted: its chart data as compact JSON text, its number of
// columns and what the conversion left out.
struct ConvertedChart {
    std::string chart_data;
    int columns = 0;
    LeftOutNotes left_out;
};

// Notes as the readers give them (hold and roll heads and their tails as
// notes of their own, every kind) to the service's chart data, as an SM
// chart's notes are converted: through sm_to_qel_grouping, what it leaves out
// counted.
ConvertedChart convert_notes_to_qel(std::vector<chart::ChartNote> notes, int columns);

// One SM chart to the service's chart data, with what it left out counted
// (ConvertedChart); otherwise as convert_sm_to_qel_text.
ConvertedChart convert_sm_to_qel(const simfile::SmChart& chart,
                                 const simfile::WarningSink& warn = simfile::stderr_warnings());

// One SM chart to the service's chart data ("noteData", "tracks"), as compact
// JSON text (ChartDataWriter.h), ready to be sent as it is. Throws the SM
// reader's SimfileError for note data that cannot be read; its warnings about
// notes beyond the chart's columns go to `warn`. The kinds that chart data has
// no place for are left out without a warning here (ConvertedChart counts them).
std::string convert_sm_to_qel_text(const simfile::SmChart& chart,
                                   const simfile::WarningSink& warn = simfile::stderr_warnings());

}  // namespace qel::convert
