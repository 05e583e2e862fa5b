/*
 * Flattens a foot placement into one list of marks sorted by beat and then column, so that
 * between() can find a stretch of the chart by binary search. The constructor fills and sorts the
 * list, which between() depends on.
 */
#include "drawing/FootMarks.h"

#include "BeatNumber.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qel::drawing {

namespace {

std::optional<FootPart> part_of(char foot) {
    switch (foot) {
    case 'L':
        return FootPart::LeftHeel;
    case 'l':
        return FootPart::LeftToe;
    case 'R':
        return FootPart::RightHeel;
    case 'r':
        return FootPart::RightToe;
    // Any other character means no mark for that column.
    default:
        return std::nullopt;
    }
}

}  // namespace

FootMarks::FootMarks(footplacement::ChartPlacement placement) : placement_(std::move(placement)) {
    for (const footplacement::PlayerPlacement& player : placement_.players) {
        for (const footplacement::PlacedRow& row : player.rows) {
            const double beat = beat_number(row.beat);
            // A row's feet are indexed from the player's first column: with first_column 4, index
            // 2 is column 6.
            for (std::size_t i = 0; i < row.feet.size(); ++i) {
                if (const auto part = part_of(row.feet[i]))
                    marks_.push_back({beat, player.first_column + static_cast<int>(i), *part});
            }
        }
    }
    // Each player's rows come in order of time; two players' rows interleave.
    std::stable_sort(marks_.begin(), marks_.end(), [](const FootMark& a, const FootMark& b) {
        return a.beat != b.beat ? a.beat < b.beat : a.column < b.column;
    });
}

// Includes marks at `from` and leaves out those at `to`, so neighbouring ranges share none. A `to`
// before `from` gives an empty span. The span points into marks_ and must not outlive this object.
std::span<const FootMark> FootMarks::between(double from, double to) const {
    const auto first = std::lower_bound(marks_.begin(), marks_.end(), from,
                                        [](const FootMark& mark, double beat) { return mark.beat < beat; });
    const auto last =
        std::lower_bound(first, marks_.end(), to, [](const FootMark& mark, double beat) { return mark.beat < beat; });
    return {first, last};
}

}  // namespace qel::drawing
