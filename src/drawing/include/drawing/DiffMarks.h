#pragma once

#include "drawing/ChartScene.h"

#include <cstdint>
#include <vector>

namespace qel::drawing {

// What a sheet marks on a chart B drawn against a chart A: the notes only in
// A (drawn as outlines where they were), the notes only in B, the notes both
// have at one place in another kind or length, and the measures (from 0) that
// differ. Each list of notes is a scene of its own, laid out as B's is (the
// same columns and pads).
struct DiffMarks {
    ChartScene removed;
    ChartScene added;
    ChartScene changed;
    std::vector<std::int64_t> measures;
};

}  // namespace qel::drawing
