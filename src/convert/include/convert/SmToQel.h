#pragma once

// SM chart -> the service's chart data.

#include "simfile/NoteGroups.h"
#include "simfile/SmChart.h"
#include "simfile/WarningSink.h"

#include <string>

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

// One SM chart to the service's chart data ("noteData", "tracks"), as compact
// JSON text (ChartDataWriter.h), ready to be sent as it is. Throws the SM
// reader's SimfileError for note data that cannot be read; its warnings about
// notes it leaves out go to `warn`.
std::string convert_sm_to_qel_text(const simfile::SmChart& chart,
                                   const simfile::WarningSink& warn = simfile::stderr_warnings());

}  // namespace qel::convert
