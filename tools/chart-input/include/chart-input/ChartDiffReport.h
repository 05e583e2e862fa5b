#pragma once

#include "chartdiff/ChartDiff.h"

#include <string>

namespace qel::tools {

// Two charts' differences as `qel-convert diff` prints them.
//
// Text: a summary line, then one line per measure that differs, e.g.
//   A: 1304 notes, B: 1298 notes; 0 added, 6 removed, 0 changed in 4 measures; timing not compared
//   measure 36: 0 added, 1 removed, 0 changed
// or, when nothing differs, "The charts are the same: 1304 notes; timing the same".
// Timing is "the same", "differs" or "not compared" (when either chart has none).
std::string diff_text(const chartdiff::ChartDiff& diff);

// JSON: one object on one line: "only_in_a", "only_in_b", "kind_changed" and
// "length_changed" (arrays of notes: "player" (0 or 1), "beat" as [numerator,
// denominator], "column", "kind", and for a hold or roll "length" in beats as
// [numerator, denominator]; in the last two arrays the value that differs as
// [A's, B's]), "measures" (the numbers of the measures that differ, from 0),
// "timing_differs" (null when not compared) and "figures" ({"a": ..., "b": ...},
// as `stats --json` gives them). A number beyond 64 bits is given as text.
std::string diff_json(const chartdiff::ChartDiff& diff);

}  // namespace qel::tools
