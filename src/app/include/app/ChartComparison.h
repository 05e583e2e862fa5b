#pragma once

#include "app/ViewedChart.h"
#include "chartdiff/ChartDiff.h"
#include "drawing/DiffMarks.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace qel::app {

// A viewer's chart (B) compared with another chart (A), as the viewer shows
// it: the marks drawn on the notefield, the measures that differ and the
// counts, as qel-render --diff A B and qel-convert diff A B give them.
struct ChartComparison {
    QString against;  // what the chart is compared with, as the viewer names it
    drawing::DiffMarks marks;
    std::vector<chartdiff::MeasureChange> measures;
    std::size_t added = 0, removed = 0, changed = 0;
    std::optional<bool> timing_differs;  // nullopt when either chart has no timing

    // "Against A (name): 2 added, 1 removed, 0 changed in 3 measures; timing the same".
    QString summary() const;
};

// Compares `other` (A) with `shown` (B), the marks laid out in B's columns and
// pads. Throws std::invalid_argument as chartdiff::compare_charts does.
ChartComparison compare_viewed_charts(const ViewedChart& other, const ViewedChart& shown, QString against);

}  // namespace qel::app
