#pragma once

#include "PadLayout.h"
#include "PlacementSearch.h"
#include "StepRows.h"
#include "footplacement/FootPlacement.h"

#include <cstddef>
#include <vector>

namespace qel::footplacement {

// The counts of a placed path and the rows it flags, by row index.
struct TechReading {
    TechCounts counts;
    std::vector<std::uint8_t> row_tech;  // row_tech bits, one per row
    std::vector<std::size_t> unmarked_doublestep_rows, missed_footswitch_rows;
};

// Each count adds at most 1 per row and skips the first row; README.md
// ("Foot placement") defines them.
TechReading count_tech(const std::vector<StepRow>& rows, const PlacementPath& path, const PadLayout& layout);

}  // namespace qel::footplacement
