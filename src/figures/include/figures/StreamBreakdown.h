#pragma once

#include "figures/ChartFigures.h"

#include <string>
#include <vector>

namespace qel::figures {

// The stream breakdown of a chart from its notes per measure, e.g.
// "16 (2) 32 (8) 4": each run of consecutive stream measures as its number of
// measures, each break between two runs as its number of measures in
// parentheses (every break, one measure long or many). Measures before the
// first run and after the last are not written; "" when no measure is stream.
std::string stream_breakdown(const std::vector<int>& notes_per_measure);

}  // namespace qel::figures
