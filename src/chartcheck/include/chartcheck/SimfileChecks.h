#pragma once

// The checks of a read simfile: each chart's (ChartChecks.h) and the file's
// own, its charts side by side and its timing.

#include "chartcheck/Finding.h"
#include "figures/ChartTiming.h"
#include "simfile/SmSimfile.h"

#include <vector>

namespace qel::chartcheck {

// duplicate-chart (warning): `chart` has the steps type and difficulty of
// another chart of the file (both compared ignoring case; Edit charts
// aside, of which a file may hold many). One finding naming the others.
std::vector<Finding> duplicate_findings(const simfile::SmSimfile& simfile, const simfile::SmChart& chart);

// timing (warning), of an SM file only (no SSC chart among its charts): each
// #BPMS entry of 0 or below and each negative entry of the stops that time it
// (the last of #STOPS and #FREEZES given), at its beat. None for an SSC file,
// whose timing leaves them out. A list the timing cannot read gives none:
// ChartTiming::from_sm refuses such a file before it is checked.
std::vector<Finding> timing_findings(const simfile::SmSimfile& simfile);

// A chart of the simfile checked: its notes and rows read from its note data
// (notes beyond its columns left out without a warning: the columns finding
// names them), check_chart with `timing` (none: not timed) and, with timing,
// the rows the foot placement flags (placement_findings) among them by beat,
// after its duplicate findings. Only findings up to `level` are given: with
// Level::Warning no notes, and the foot placement, which gives only notes, is
// not run. Throws simfile::SimfileError as read_note_data does.
std::vector<Finding> check_simfile_chart(const simfile::SmSimfile& simfile, const simfile::SmChart& chart,
                                         const figures::ChartTiming* timing, Level level = Level::Note);

}  // namespace qel::chartcheck
