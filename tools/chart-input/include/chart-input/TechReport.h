#pragma once

#include "chart-input/ChartSource.h"
#include "footplacement/FootPlacement.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qel::tools {

// The foot placement of a chart as `stats` gives it: none without timing.
footplacement::ChartPlacement chart_placement(const ChartSource& source);

// Text: one "name: value" line per count (README.md, "Foot placement"),
// values aligned, per player for couple and routine charts ("2 (player 1),
// 0 (player 2)"); or the one line saying there is none. With `feet` also
// the "feet" and "row beats" lines (ChartPlacement's tokens and beats).
std::string tech_text(const footplacement::ChartPlacement& placement, bool feet);

// JSON: adds to `object` "tech" (null without a placement), for a second
// player "tech_second_player", and with `feet` "feet" and "row_beats" (and
// "feet_second_player", "row_beats_second_player").
void add_tech_members(nlohmann::ordered_json& object, const footplacement::ChartPlacement& placement, bool feet);

}  // namespace qel::tools
