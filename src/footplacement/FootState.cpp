/*
 * Answers which part stands on a panel, which panels a foot covers and whether the feet are
 * crossed; only part_on disregards lifted feet.
 */
#include "FootState.h"

namespace qel::footplacement {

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

// Equal x is not crossed, as with one foot on Down and the other on Up.
bool FootState::crossed(const PadLayout& layout) const {
    return placed(0) && placed(1) && position(1, layout).x < position(0, layout).x;
}

}  // namespace qel::footplacement
