#pragma once

#include <string>
#include <vector>

namespace qel::figures {

// A measure with at least this many notes is a measure of 16th-note stream.
inline constexpr int stream_measure_notes = 16;

// The stream breakdown of a chart from its notes per measure, e.g.
// "16 (2) 32 (8) 4": each run of consecutive stream measures as its number of
// measures, each break between two runs as its number of measures in
// parentheses (every break, one measure long or many). Measures before the
// first run and after the last are not written; "" when no measure is stream.
std::string stream_breakdown(const std::vector<int>& notes_per_measure);

}  // namespace qel::figures
