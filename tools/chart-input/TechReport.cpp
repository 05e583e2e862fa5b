/*
 * Reports a chart's foot placement as text or as JSON members. The placement is computed once from
 * a chart's notes, style and timing, and both reports then read it without changing it. Small
 * formatters each turn one player into a string, and per_player joins their results, so a line of
 * text covers all players while JSON gives each player members of their own. A placement without
 * players means there is none: the text then gives the reason and the JSON a null.
 */
#include "chart-input/TechReport.h"

#include <gmpxx.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace qel::tools {

namespace {

using footplacement::ChartPlacement;
using footplacement::PlayerPlacement;

// A beat to three decimals, trailing zeros left out: "4", "4.25", "4.333".
std::string beat_text(const chart::Rational& beat) {
    // For 13/3 this gives "4.333"; for 10 it gives "10.000", which is trimmed to "10." and then to
    // "10". The decimal point that the format always writes stops the loop, so zeros of the whole
    // part are kept.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", mpq_class(beat.numerator(), beat.denominator()).get_d());
    std::string trimmed = text;
    while (trimmed.back() == '0') trimmed.pop_back();
    if (trimmed.back() == '.') trimmed.pop_back();
    return trimmed;
}

std::string feet_line(const PlayerPlacement& player) {
    std::string text;
    for (const auto& row : player.rows) text += (text.empty() ? "" : " ") + row.feet;
    return text;
}

// Walks the rows in the same order as feet_line, so the beats line up with the feet one to one.
std::string beats_line(const PlayerPlacement& player) {
    std::string text;
    for (const auto& row : player.rows) text += (text.empty() ? "" : " ") + beat_text(row.beat);
    return text;
}

// The flagged rows are given as counts only, the sizes of their beat lists; the text report names
// the beats of impossible rows as well.
nlohmann::ordered_json tech_object(const PlayerPlacement& player) {
    const footplacement::TechCounts& c = player.counts;
    return {
        {"crossovers", c.crossovers},
        {"footswitches", c.footswitches},
        {"sideswitches", c.sideswitches},
        {"jacks", c.jacks},
        {"doublesteps", c.doublesteps},
        {"brackets", c.brackets},
        {"holdswitches", c.holdswitches},
        {"candles", c.candles},
        {"unmarked_doublesteps", player.unmarked_doublestep_beats.size()},
        {"missed_footswitches", player.missed_footswitch_beats.size()},
        {"ambiguous", player.ambiguous_beats.size()},
        {"impossible_rows", player.impossible_beats.size()},
    };
}

// One value per player: "3", or "3 (player 1), 1 (player 2)" (values with a
// comma of their own separated by "; ").
std::string per_player(const ChartPlacement& placement,
                       const std::function<std::string(const PlayerPlacement&)>& value) {
    // A single player's value stands bare, without a "(player 1)" after it. Callers deal with a
    // placement without players before they get here.
    if (placement.players.size() == 1) return value(placement.players.front());
    std::vector<std::string> values;
    // Every value is looked at before any is joined, so one separator serves the whole line.
    // Candles hold a comma and come out as "2 left, 1 right (player 1); 0 left, 3 right (player
    // 2)".
    bool comma = false;
    for (const PlayerPlacement& player : placement.players) {
        values.push_back(value(player));
        comma = comma || values.back().find(',') != std::string::npos;
    }
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? (comma ? "; " : ", ") : "") + values[i] + " (player " + std::to_string(i + 1) + ")";
    }
    return text;
}

// Gives "0", or the count with its beats, such as "2 (beats 4 7.5)". The beats are separated by
// spaces, not commas, so per_player can still join two players with ", ".
std::string impossible_text(const PlayerPlacement& player) {
    std::string text = std::to_string(player.impossible_beats.size());
    if (player.impossible_beats.empty()) return text;
    std::string beats;
    for (const auto& beat : player.impossible_beats) beats += (beats.empty() ? "" : " ") + beat_text(beat);
    return text + " (beats " + beats + ")";
}

}  // namespace

footplacement::ChartPlacement chart_placement(const ChartSource& source) {
    return footplacement::place_feet(source.notes, source.steps_type, source.timing);
}

std::string tech_text(const ChartPlacement& placement, bool feet) {
    // The reason replaces the whole report, whether or not `feet` is set.
    if (placement.players.empty()) return placement.none_reason + '\n';
    using Count = std::int64_t footplacement::TechCounts::*;
    // Takes a pointer to a member of TechCounts, so that one lambda reads any of the plain counts
    // for each player. Candles are a pair and need a formatter of their own below.
    const auto count = [&](Count member) {
        return per_player(placement, [member](const PlayerPlacement& p) { return std::to_string(p.counts.*member); });
    };
    // The same for the beat lists kept on the player itself, of which only the length is shown.
    const auto flagged = [&](std::vector<chart::Rational> PlayerPlacement::*member) {
        return per_player(placement, [member](const PlayerPlacement& p) { return std::to_string((p.*member).size()); });
    };
    std::vector<std::pair<std::string, std::string>> lines = {
        {"crossovers", count(&footplacement::TechCounts::crossovers)},
        {"footswitches", count(&footplacement::TechCounts::footswitches)},
        {"sideswitches", count(&footplacement::TechCounts::sideswitches)},
        {"jacks", count(&footplacement::TechCounts::jacks)},
        {"doublesteps", count(&footplacement::TechCounts::doublesteps)},
        {"brackets", count(&footplacement::TechCounts::brackets)},
        {"holdswitches", count(&footplacement::TechCounts::holdswitches)},
        {"candles", per_player(placement,
                               [](const PlayerPlacement& p) {
                                   return std::to_string(p.counts.candles[0]) + " left, " +
                                          std::to_string(p.counts.candles[1]) + " right";
                               })},
        {"unmarked doublesteps", flagged(&PlayerPlacement::unmarked_doublestep_beats)},
        {"missed footswitches", flagged(&PlayerPlacement::missed_footswitch_beats)},
        {"ambiguous", flagged(&PlayerPlacement::ambiguous_beats)},
        {"impossible rows", per_player(placement, impossible_text)},
    };
    // These must be added before the width is measured, as every line is padded to the same width.
    if (feet) {
        lines.emplace_back("feet", per_player(placement, feet_line));
        lines.emplace_back("row beats", per_player(placement, beats_line));
    }
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    std::string text;
    for (const auto& [name, value] : lines)
        text += name + ":" + std::string(width - name.size() + 1, ' ') + value + '\n';
    return text;
}

void add_tech_members(nlohmann::ordered_json& object, const ChartPlacement& placement, bool feet) {
    if (placement.players.empty()) {
        // The member is written even without a placement, so a reader finds "tech" in either case.
        // No feet or row beats are added then, even when asked for.
        object["tech"] = nullptr;
        return;
    }
    // One suffix per player. The loops stop at two because this array has no third entry; a new
    // one needs both bounds raised.
    const char* suffix[] = {"", "_second_player"};
    for (std::size_t i = 0; i < placement.players.size() && i < 2; ++i) {
        object[std::string("tech") + suffix[i]] = tech_object(placement.players[i]);
    }
    if (!feet) return;
    // A second loop rather than part of the first: the object keeps the order of insertion, so all
    // tech members come before the feet and beats.
    for (std::size_t i = 0; i < placement.players.size() && i < 2; ++i) {
        object[std::string("feet") + suffix[i]] = feet_line(placement.players[i]);
        object[std::string("row_beats") + suffix[i]] = beats_line(placement.players[i]);
    }
}

}  // namespace qel::tools
