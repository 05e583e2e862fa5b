#pragma once

#include "chart/NoteKind.h"
#include "chart/Rational.h"

#include <optional>
#include <ostream>

namespace qel::chart {

// One note of an SM chart.
struct ChartNote {
    Rational beat;  // beats from the start of the chart
    int column = 0;  // 0 is the leftmost column
    NoteKind kind = NoteKind::Tap;
    int player = 0;  // 0 first player, 1 second player
    std::optional<Rational> tail_beat;  // set on a hold or roll head joined to its tail

    friend bool operator==(const ChartNote&, const ChartNote&) = default;
};

std::ostream& operator<<(std::ostream& out, const ChartNote& note);

}  // namespace qel::chart
