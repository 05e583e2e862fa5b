/*
 * Splits a range of beats into columns standing side by side and converts between beats and
 * points. The constructor fixes the number of columns; view gives the beats of one column and
 * target its rectangle, and the conversions in both directions go through these two. Beats run
 * down a column and continue at the top of the next.
 */
#include "drawing/ColumnLayout.h"

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

// Counts of columns and measures beyond this are no layout anyone draws.
constexpr double most_columns = 1e12;

std::int64_t whole_at_least_one(double count) {
    // Limited before the cast, so a huge or infinite count stays in range, and 0.4 still gives 1.
    return static_cast<std::int64_t>(std::clamp(std::floor(count), 1.0, most_columns));
}

}  // namespace

ColumnLayout::ColumnLayout(double first_beat, double beats_per_column, double end_beat, std::int64_t wanted_columns,
                           const Geometry& geometry)
    : first_beat_(first_beat), beats_per_column_(beats_per_column), end_beat_(end_beat), geometry_(geometry) {
    // 100 beats at 16 per column give 6.25, so 7 columns reach the end. Fewer are used if fewer
    // are wanted, and one remains even for an empty range.
    const double reaching_end = std::ceil((end_beat - first_beat) / beats_per_column);
    columns_ = std::max<std::int64_t>(
        1, std::min(wanted_columns, static_cast<std::int64_t>(std::clamp(reaching_end, 0.0, most_columns))));
}

std::int64_t ColumnLayout::measures_fitting(double height, double pixels_per_beat) {
    return whole_at_least_one((height - 2 * column_padding) / (4 * pixels_per_beat));
}

std::int64_t ColumnLayout::columns_fitting(double width, double notefield_width) {
    // n columns need n widths but only n - 1 gaps, hence the gap added to the width. If the gap
    // were 10, a width of 290 would fit (290 + 10) / (90 + 10) = 3 notefields of 90.
    return whole_at_least_one((width + column_gap) / (notefield_width + column_gap));
}

double ColumnLayout::last_beat() const {
    return std::min(end_beat_, first_beat_ + static_cast<double>(columns_) * beats_per_column_);
}

double ColumnLayout::width() const {
    return static_cast<double>(columns_) * (geometry_.notefield_width + column_gap) - column_gap;
}

NotefieldView ColumnLayout::view(std::int64_t column) const {
    NotefieldView view;
    view.pixels_per_beat = geometry_.pixels_per_beat;
    view.from_beat = first_beat_ + static_cast<double>(column) * beats_per_column_;
    // The last column may be cut short: from beat 96 it stops at 100, not 112. The outer max keeps
    // the range from turning negative for a column past the end.
    view.to_beat = std::max(view.from_beat, std::min(end_beat_, view.from_beat + beats_per_column_));
    // Starts earlier by the padding, so from_beat lies that far below the column's top edge.
    view.first_beat = view.from_beat - column_padding / geometry_.pixels_per_beat;
    return view;
}

QRectF ColumnLayout::target(std::int64_t column) const {
    const NotefieldView shown = view(column);
    const double height = (shown.to_beat - shown.from_beat) * geometry_.pixels_per_beat + 2 * column_padding;
    const double left = geometry_.origin.x() + static_cast<double>(column) * (geometry_.notefield_width + column_gap);
    return {left, geometry_.origin.y(), geometry_.notefield_width, height};
}

std::int64_t ColumnLayout::column_of(double beat) const {
    // A beat on a boundary opens the next column: at 16 per column, beat 16 is in column 1. Past
    // the last column it stays in the last.
    const double column = std::floor((beat - first_beat_) / beats_per_column_);
    return static_cast<std::int64_t>(std::clamp(column, 0.0, static_cast<double>(columns_ - 1)));
}

QPointF ColumnLayout::position(double beat) const {
    const std::int64_t column = column_of(beat);
    return {target(column).left(), view(column).y_of(geometry_.origin.y(), beat)};
}

double ColumnLayout::beat_at(QPointF point) const {
    const double pitch = geometry_.notefield_width + column_gap;
    // Half a gap is added so that each neighbour owns the nearer half of the gap between them.
    const double column = std::floor((point.x() - geometry_.origin.x() + column_gap / 2) / pitch);
    const NotefieldView shown =
        view(static_cast<std::int64_t>(std::clamp(column, 0.0, static_cast<double>(columns_ - 1))));
    // A point in the padding gives the nearest beat the column shows.
    return std::clamp(shown.beat_at(geometry_.origin.y(), point.y()), shown.from_beat, shown.to_beat);
}

}  // namespace qel::drawing
