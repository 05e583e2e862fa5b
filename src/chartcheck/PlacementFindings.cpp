/*
 * Turns the beats flagged by the foot placement into note-level findings, one for each beat, for
 * one player of a chart. The player decides the wording, while the note section decides which
 * row's line is looked up; the two differ for the second player of a couple style, whose findings
 * say player 2 but take their lines from section 0. The caller passes both beat lists for the same
 * player.
 */
#include "chartcheck/PlacementFindings.h"

#include "ChartPlaces.h"
#include "simfile/StepsTypes.h"

#include <algorithm>

namespace qel::chartcheck {

std::vector<Finding> placement_findings(const ChartToCheck& chart, int player,
                                        std::span<const chart::Rational> unmarked_doublestep_beats,
                                        std::span<const chart::Rational> ambiguous_beats) {
    const detail::ChartPlaces places(chart);
    const std::string whose = player == 1 ? " of player 2" : "";
    // A couple style's players share one note section, each on half of its
    // columns; a routine chart's second player has a section of its own.
    const int section = simfile::couple_player_columns(chart.steps_type) > 0 ? 0 : player;
    std::vector<Finding> findings;
    for (const chart::Rational& beat : unmarked_doublestep_beats) {
        findings.push_back(places.at("unmarked-doublestep", Level::Note, section, beat,
                                     "a doublestep" + whose +
                                         " (one foot steps twice in a row) with no hold or mine to "
                                         "make it the way to play"));
    }
    for (const chart::Rational& beat : ambiguous_beats) {
        findings.push_back(
            places.at("ambiguous", Level::Note, section, beat,
                      "a step" + whose + " right after a jump that either foot can take at the same cost"));
    }
    // Merges the two lists by beat; on a shared beat the doublestep finding stays ahead of the
    // ambiguous one.
    std::stable_sort(findings.begin(), findings.end(), placed_before);
    return findings;
}

}  // namespace qel::chartcheck
