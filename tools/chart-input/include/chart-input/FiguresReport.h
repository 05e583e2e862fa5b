#pragma once

#include "figures/ChartFigures.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qel::tools {

// The figures as `stats` prints them, seconds and notes per second rounded to
// the millisecond and to three decimals.
//
// Text: one "name: value" line per figure, values aligned; lists as numbers
// separated by spaces; jumps and hands per player when the chart has a
// second player ("3 (player 1), 1 (player 2)"); the breakdown at every level.
std::string figures_text(const figures::ChartFigures& figures);

// JSON: one object on one line: "notes", "jumps" and "hands" (always an
// array of two counts: first player, second player), "holds", "rolls",
// "mines", "measures", "breakdown" (the detailed level),
// "breakdown_condensed", "breakdown_folded", "breakdown_total",
// "total_stream", "breakdown_density", "notes_per_measure" (an array), and
// with timing "seconds",
// "notes_per_second" (an array) and "peak_nps".
std::string figures_json(const figures::ChartFigures& figures);
// The same object, for a larger one to hold.
nlohmann::ordered_json figures_object(const figures::ChartFigures& figures);

}  // namespace qel::tools
