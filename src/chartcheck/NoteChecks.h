#pragma once

// The checks that check_chart runs (ChartChecks.cpp), each adding its
// findings to `out` in the order it finds them.

#include "ChartPlaces.h"
#include "chartcheck/ChartChecks.h"

#include <cstddef>
#include <vector>

namespace qel::chartcheck::detail {

// Indices of the chart's notes in order of player, column and beat (stable):
// the notes of each column one after another.
std::vector<std::size_t> by_column(const std::vector<chart::ChartNote>& notes);

// note-in-hold, lone-head, lone-tail (HoldChecks.cpp).
void check_holds(const ChartToCheck& chart, const ChartPlaces& places, const std::vector<std::size_t>& order,
                 std::vector<Finding>& out);

// mine-near-step (TimeChecks.cpp); needs the chart's timing.
void check_mines_near_steps(const ChartToCheck& chart, const ChartPlaces& places, const std::vector<std::size_t>& order,
                            std::vector<Finding>& out);

// before-music (TimeChecks.cpp); needs the chart's timing.
void check_before_music(const ChartToCheck& chart, const ChartPlaces& places, std::vector<Finding>& out);

}  // namespace qel::chartcheck::detail
