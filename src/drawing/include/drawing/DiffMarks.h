#pragma once

#include "drawing/ChartScene.h"
#include "drawing/PadLayout.h"

#include <cstdint>
#include <vector>

namespace qel::chartdiff {
struct ChartDiff;
}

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

// The marks of B's differences from A as `diff` (compare_charts(A, B)) gives
// them, laid out in B's columns and pads (`layout`); a changed note is marked
// as B has it.
DiffMarks diff_marks(const chartdiff::ChartDiff& diff, const PadLayout& layout);

}  // namespace qel::drawing
