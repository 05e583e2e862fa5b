#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace qel::footplacement {

struct PanelPosition {
    double x = 0, y = 0;
};

// Where the panels of a pad lie (x to the right, y to the front), for the
// distances the feet travel.
class PadLayout {
public:
    // Left (-1, 0), Down (0, -1), Up (0, 1), Right (1, 0).
    static const PadLayout& single();
    // Two single pads side by side, their centres at x -1.5 and 1.5.
    static const PadLayout& double_pad();

    int columns() const { return static_cast<int>(positions_.size()); }
    const PanelPosition& position(int column) const { return positions_[static_cast<std::size_t>(column)]; }
    // The Left and Right panels of each pad.
    bool is_side(int column) const { return (side_mask_ >> column) & 1U; }
    // One foot reaches both panels (squared distance at most 2).
    bool within_bracket_reach(int a, int b) const;

private:
    PadLayout(std::vector<PanelPosition> positions, unsigned side_mask);

    std::vector<PanelPosition> positions_;
    unsigned side_mask_;
};

inline double distance(const PanelPosition& a, const PanelPosition& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace qel::footplacement
