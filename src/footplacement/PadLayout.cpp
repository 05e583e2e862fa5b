/*
 * Holds the two fixed pad geometries, each built once on first use and shared by reference for the
 * rest of the program.
 */
#include "PadLayout.h"

#include <cmath>
#include <utility>

namespace qel::footplacement {

PadLayout::PadLayout(std::vector<PanelPosition> positions, unsigned side_mask)
    : positions_(std::move(positions)), side_mask_(side_mask) {}

const PadLayout& PadLayout::single() {
    // Bit c of the mask marks column c as a side panel: 0b1001 is columns 0 and 3.
    static const PadLayout layout({{-1, 0}, {0, -1}, {0, 1}, {1, 0}}, 0b1001U);
    return layout;
}

const PadLayout& PadLayout::double_pad() {
    static const PadLayout layout(
        {{-2.5, 0}, {-1.5, -1}, {-1.5, 1}, {-0.5, 0}, {0.5, 0}, {1.5, -1}, {1.5, 1}, {2.5, 0}}, 0b10011001U);
    return layout;
}

bool PadLayout::within_bracket_reach(int a, int b) const {
    const PanelPosition& p = position(a);
    const PanelPosition& q = position(b);
    const double dx = p.x - q.x, dy = p.y - q.y;
    // Left to Down gives 1 + 1 = 2 and is reached; Left to Right gives 4.
    return dx * dx + dy * dy <= 2.0;
}

}  // namespace qel::footplacement
