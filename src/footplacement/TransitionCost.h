#pragma once

#include "CandidatePlacements.h"
#include "FootState.h"
#include "PadLayout.h"
#include "StepRows.h"

namespace qel::footplacement {

// The weights of the cost terms, as chart authors' tools publish them.
namespace weight {
inline constexpr double doublestep = 750;
inline constexpr double jack = 40;
inline constexpr double footswitch = 325;
inline constexpr double sideswitch = 130;
inline constexpr double missed_footswitch = 500;
inline constexpr double mine = 10000;
inline constexpr double holdswitch = 55;
inline constexpr double bracket_tap = 400;
inline constexpr double slow_bracket = 300;
inline constexpr double crossed_bracket = 200;
inline constexpr double bracket_jack = 60;
inline constexpr double start_crossed = 10000;
inline constexpr double facing = 3;
inline constexpr double spin = 3000;
inline constexpr double distance = 6;
}  // namespace weight

// The time before the first row, for its terms.
inline constexpr double first_row_seconds = 0.1;

// What stepping one row costs.
struct Transition {
    const FootState& before;  // after the previous row (or the start)
    const FootState& after;  // step_into(before, candidate)
    const Candidate& candidate;
    const StepRow& row;
    double dt = first_row_seconds;  // seconds since the previous row
    bool first_row = false;
};

// The sum of the model's terms (README.md, "Foot placement"): doublestep,
// jack, slow footswitch, sideswitch, missed footswitch, mine, holdswitch,
// bracket tap, slow bracket, crossed bracket, bracket jack, start crossed,
// facing, spin and distance, plus the candidate's fixed cost (twisted feet,
// impossible parts).
double transition_cost(const Transition& step, const PadLayout& layout);

// A foot that stepped in the previous row, not a jump, steps again: onto a
// panel it was on (a jack, also when this row is a jump) or, this row not a
// jump, onto other panels (a doublestep).
enum class Repeat { None, Jack, Doublestep };
Repeat repeated_step(const FootState& before, const FootState& after, int foot);

// The first column from the left that a stepping foot took from the other
// foot (a footswitch, or on a Left or Right panel a sideswitch); -1 when
// none, and on a jump.
int switched_column(const FootState& before, const FootState& after, std::uint8_t stepped);

}  // namespace qel::footplacement
