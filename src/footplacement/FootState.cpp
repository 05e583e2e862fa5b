#include "FootState.h"

namespace qel::footplacement {

std::uint64_t FootState::key() const {
    std::uint64_t key = (std::uint64_t{lifted} << 8) | moved;
    for (const std::int8_t c : column) key = (key << 8) | static_cast<std::uint8_t>(c);
    return key;
}

int FootState::part_on(int c) const {
    for (int part = 0; part < part_count; ++part) {
        if (column[static_cast<std::size_t>(part)] == c && !is_lifted(foot_of(part))) return part;
    }
    return -1;
}

std::uint8_t FootState::foot_columns(int foot) const {
    unsigned mask = 0;
    for (const int part : {heel_of(foot), toe_of(foot)}) {
        const int c = column[static_cast<std::size_t>(part)];
        if (c >= 0) mask |= 1U << c;
    }
    return static_cast<std::uint8_t>(mask);
}

PanelPosition FootState::position(int foot, const PadLayout& layout) const {
    const PanelPosition& heel = layout.position(column[static_cast<std::size_t>(heel_of(foot))]);
    if (!bracketing(foot)) return heel;
    const PanelPosition& toe = layout.position(column[static_cast<std::size_t>(toe_of(foot))]);
    return {(heel.x + toe.x) / 2, (heel.y + toe.y) / 2};
}

bool FootState::crossed(const PadLayout& layout) const {
    return placed(0) && placed(1) && position(1, layout).x < position(0, layout).x;
}

}  // namespace qel::footplacement
