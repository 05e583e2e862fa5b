#include "chartcheck/PlacementFindings.h"

#include "ChartPlaces.h"

#include <algorithm>

namespace qel::chartcheck {

std::vector<Finding> placement_findings(const ChartToCheck& chart, int player,
                                        std::span<const chart::Rational> unmarked_doublestep_beats,
                                        std::span<const chart::Rational> ambiguous_beats) {
    const detail::ChartPlaces places(chart);
    const std::string whose = player == 1 ? " of player 2" : "";
    std::vector<Finding> findings;
    for (const chart::Rational& beat : unmarked_doublestep_beats) {
        findings.push_back(places.at("unmarked-doublestep", Level::Note, player, beat,
                                     "a doublestep" + whose +
                                         " (one foot steps twice in a row) with no hold or mine to "
                                         "make it the way to play"));
    }
    for (const chart::Rational& beat : ambiguous_beats) {
        findings.push_back(
            places.at("ambiguous", Level::Note, player, beat,
                      "a step" + whose + " right after a jump that either foot can take at the same cost"));
    }
    std::stable_sort(findings.begin(), findings.end(), placed_before);
    return findings;
}

}  // namespace qel::chartcheck
