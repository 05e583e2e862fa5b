#pragma once

#include "CandidatePlacements.h"
#include "FootState.h"
#include "PadLayout.h"
#include "StepRows.h"

#include <cstddef>
#include <vector>

namespace qel::footplacement {

// The cheapest path through the rows: the state after each row, and which
// rows had only impossible candidates.
struct PlacementPath {
    std::vector<FootState> states;  // one per row
    std::vector<std::size_t> impossible_rows;
    std::vector<std::size_t> ambiguous_rows;  // a single step after a jump the other foot takes as cheaply
};

// Before the first row: both feet off the pad (their first steps travel no
// distance).
FootState start_state();

// Dynamic programming over the rows: each row's states are those its
// candidates reach from the previous row's, each keeping the cheapest way
// there and a back-pointer; ties as FootPlacement.h says.
PlacementPath search_placement(const std::vector<StepRow>& rows, const PadLayout& layout);

}  // namespace qel::footplacement
