#pragma once

// The foot placement's flagged rows as findings.

#include "chart/Rational.h"
#include "chartcheck/ChartChecks.h"
#include "chartcheck/Finding.h"

#include <span>
#include <vector>

namespace qel::chartcheck {

// unmarked-doublestep and ambiguous (notes) at the beats the foot placement
// flags for one player (0 or 1; of a couple style, the player of the left or
// right half of the columns) of `chart`: a doublestep with no hold or mine
// to justify it, and a single step right after a jump where another choice of
// foot is as cheap. Sorted by beat, unmarked
// doublesteps first on a beat that has both.
std::vector<Finding> placement_findings(const ChartToCheck& chart, int player,
                                        std::span<const chart::Rational> unmarked_doublestep_beats,
                                        std::span<const chart::Rational> ambiguous_beats);

}  // namespace qel::chartcheck
