#pragma once

// Which foot hits each arrow of a dance chart and the tech counts chart
// authors read from it (README.md, "Foot placement").
//
// The chart is stepped row by row (the steps within 0.5 ms of a row's first
// step form one row) with four foot parts: left heel, left toe, right heel,
// right toe; a toe only brackets a second panel beside its heel. Every way of
// putting the parts on a row's stepped and held columns is a candidate; the
// placement is the cheapest path through the candidates of all rows, each
// move costed by the terms of TransitionCost.h. Ties are broken in one fixed
// order: a row's candidates are listed column by column from the left, each
// column trying the left heel, right heel, left toe and right toe in that
// order; a row's states are kept in the order they are first reached (earlier
// states of the previous row first, then earlier candidates), and a state
// keeps the first way to it unless a later one costs strictly less (as
// doubles, the terms summed in TransitionCost's order); of the cheapest
// states after the last row the first wins. Both feet start off the pad: a
// foot's first step travels no distance, and a first row with a lone foot
// on the other foot's side of the centre starts crossed.

#include "chart/ChartNote.h"
#include "chart/Rational.h"
#include "figures/ChartTiming.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::footplacement {

// What a row counts for: bits of PlacedRow::tech.
namespace row_tech {
inline constexpr std::uint8_t crossover = 1, footswitch = 2, sideswitch = 4, jack = 8, bracket = 16, doublestep = 32,
                              holdswitch = 64;
}

// One row of the placement: its first step's beat and time, one character
// per column: '.' (no step, or a held column), 'L' / 'l' the left heel /
// toe, 'R' / 'r' the right heel / toe, and what it counts for.
struct PlacedRow {
    chart::Rational beat;
    double seconds = 0;
    std::string feet;
    std::uint8_t tech = 0;  // row_tech bits
};

// Rows counted by what the feet do; the first row is never counted.
struct TechCounts {
    std::int64_t crossovers = 0, footswitches = 0, sideswitches = 0, jacks = 0, doublesteps = 0, brackets = 0,
                 holdswitches = 0;
    std::array<std::int64_t, 2> candles{};  // left foot, right foot

    friend bool operator==(const TechCounts&, const TechCounts&) = default;
};

// The placement of one player's steps.
struct PlayerPlacement {
    // The chart column of the first character of each row's feet (4 for the
    // second player of a couple chart, else 0).
    int first_column = 0;
    std::vector<PlacedRow> rows;
    TechCounts counts;
    // Rows flagged as problems, by beat: a doublestep no hold or mine
    // justifies, a jack in a row with mines, a single step right after a jump
    // (or as the first row) that the other foot takes as cheaply.
    std::vector<chart::Rational> unmarked_doublestep_beats, missed_footswitch_beats, ambiguous_beats;
    // Rows no placement of the model can step (more arrows than foot parts, a
    // bracket no foot reaches): placed anyway, each impossible part costed
    // as one large finite cost.
    std::vector<chart::Rational> impossible_beats;

    bool placed_within_model() const { return impossible_beats.empty(); }
};

// The placement of a chart: one entry per player (two for couple and
// routine charts), none for steps types without one.
struct ChartPlacement {
    std::vector<PlayerPlacement> players;
    std::string none_reason;  // without players: "foot placement: none for pump-single"
};

struct PlacementInput {
    const std::vector<chart::ChartNote>& notes;  // heads with tail_beat, Tail notes, or both
    std::string_view steps_type;
    // The time of each beat; the notes of beats it does not judge (fake
    // segments, warps) are not steps.
    const figures::ChartTiming& timing;
};

// dance-single and dance-double get a placement; dance-couple is two
// dance-single players (columns 0-3 and 4-7), dance-routine two dance-double
// players (ChartNote::player 0 and 1). Fakes and mines are never steps.
ChartPlacement place_feet(const PlacementInput& input);

// The same for a chart whose timing may be unknown: without it, no players
// and the reason "foot placement: none without timing".
ChartPlacement place_feet(const std::vector<chart::ChartNote>& notes, std::string_view steps_type,
                          const std::optional<figures::ChartTiming>& timing);

}  // namespace qel::footplacement
