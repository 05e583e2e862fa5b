#pragma once

#include "footplacement/FootPlacement.h"

#include <span>
#include <vector>

namespace qel::drawing {

// Which foot part a step is marked with: the left or right heel or toe.
enum class FootPart : unsigned char { LeftHeel, LeftToe, RightHeel, RightToe };

// One stepped column of a placed row.
struct FootMark {
    double beat = 0;
    int column = 0;  // the chart's column
    FootPart part = FootPart::LeftHeel;
};

// A chart's foot placement as the notefield marks it: every stepped column
// of every placed row, both players', sorted by beat (then column), so a
// part of the chart costs a binary search and its own marks. Held columns
// carry no mark (their head has one).
class FootMarks {
public:
    FootMarks() = default;
    explicit FootMarks(footplacement::ChartPlacement placement);

    const footplacement::ChartPlacement& placement() const { return placement_; }
    const std::vector<FootMark>& marks() const { return marks_; }
    // The marks whose beat lies in [from, to), in beat order.
    std::span<const FootMark> between(double from, double to) const;

private:
    footplacement::ChartPlacement placement_;
    std::vector<FootMark> marks_;
};

}  // namespace qel::drawing
