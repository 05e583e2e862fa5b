#pragma once

#include "chart/ChartNote.h"
#include "simfile/SmChart.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qel::convert::test {

// A chart as the SM reader would give it, for feeding the conversions.
simfile::SmChart sm_chart(const std::string& steps_type, const std::string& note_data);

// The notes of chart data decoded on their own, independently of the code
// under test: absolute beats, holds as heads carrying their tail's beat, no
// tail notes. Sorted (see sort_notes).
std::vector<chart::ChartNote> absolute_notes(const nlohmann::ordered_json& chart_data);

// Orders notes by beat, player, column, kind and tail beat, so that two lists
// holding the same notes compare equal whatever their order within a beat.
void sort_notes(std::vector<chart::ChartNote>& notes);

}  // namespace qel::convert::test
