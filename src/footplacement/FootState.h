#pragma once

#include "PadLayout.h"

#include <array>
#include <cstdint>

namespace qel::footplacement {

// The four foot parts; a part's foot is part / 2 (0 left, 1 right), its heel
// is 2 * foot.
enum Part : int { left_heel, left_toe, right_heel, right_toe };
inline constexpr int part_count = 4;

inline constexpr int heel_of(int foot) { return 2 * foot; }
inline constexpr int toe_of(int foot) { return 2 * foot + 1; }
inline constexpr int foot_of(int part) { return part / 2; }

// Where the foot parts are after a row: a column each or -1 (for a toe: not
// in a bracket), and which parts stepped in that row. A toe is down only with
// its heel. A foot the other foot took its panel from is lifted: it is still
// where it was for the distances, but stands on no panel.
struct FootState {
    std::array<std::int8_t, part_count> column{-1, -1, -1, -1};
    std::uint8_t moved = 0;  // bit per part: on a column stepped in the row
    std::uint8_t lifted = 0;  // bit per foot

    std::uint64_t key() const {
        std::uint64_t key = (std::uint64_t{lifted} << 8) | moved;
        for (const std::int8_t c : column) key = (key << 8) | static_cast<std::uint8_t>(c);
        return key;
    }
    bool part_moved(int part) const { return (moved >> part) & 1U; }
    bool foot_moved(int foot) const { return part_moved(heel_of(foot)) || part_moved(toe_of(foot)); }
    // Both heels stepped.
    bool jump() const { return part_moved(left_heel) && part_moved(right_heel); }
    // The foot has a position (standing or lifted).
    bool placed(int foot) const { return column[static_cast<std::size_t>(heel_of(foot))] >= 0; }
    bool is_lifted(int foot) const { return (lifted >> foot) & 1U; }
    bool bracketing(int foot) const { return column[static_cast<std::size_t>(toe_of(foot))] >= 0; }
    // The part standing on `column`, or -1.
    int part_on(int column) const;
    // The columns of a foot's parts, one bit each (for a lifted foot: where
    // it was).
    std::uint8_t foot_columns(int foot) const;
    // The average of a foot's panels; the foot must be placed.
    PanelPosition position(int foot, const PadLayout& layout) const {
        const PanelPosition& heel = layout.position(column[static_cast<std::size_t>(heel_of(foot))]);
        if (!bracketing(foot)) return heel;
        const PanelPosition& toe = layout.position(column[static_cast<std::size_t>(toe_of(foot))]);
        return {(heel.x + toe.x) / 2, (heel.y + toe.y) / 2};
    }
    // The right foot is left of the left foot.
    bool crossed(const PadLayout& layout) const;
};

}  // namespace qel::footplacement
