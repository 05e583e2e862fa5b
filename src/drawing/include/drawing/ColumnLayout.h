#pragma once

#include "drawing/NotefieldStyle.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace qel::drawing {

// Room between two columns, and above a column's first beat and below its
// last, for the heads on its edges (a head is never higher than 0.4 lane
// widths, a mine a little more).
inline constexpr double column_gap = 16;
inline constexpr double column_padding = 16;

// A stretch of a chart laid out in columns side by side, as sheets of music
// are read: the first column shows `beats_per_column` beats from
// `first_beat`, the next one the beats after them, left to right. Each
// column is a notefield `notefield_width` wide with column_gap after it, its
// beats between column_padding above and below. Nothing is laid out past
// `end_beat`: the column holding it ends there and no column starts after it.
class ColumnLayout {
public:
    struct Geometry {
        QPointF origin;  // the top left corner of the first column
        double notefield_width = 0;
        double pixels_per_beat = 1;
    };

    // `wanted_columns`: at most this many columns (fewer when the chart ends
    // before them). `beats_per_column` > 0.
    ColumnLayout(double first_beat, double beats_per_column, double end_beat, std::int64_t wanted_columns,
                 const Geometry& geometry);

    // How many whole measures of four beats fit a column `height` pixels
    // high (at least one), and how many columns fit `width` (at least one).
    static std::int64_t measures_fitting(double height, double pixels_per_beat);
    static std::int64_t columns_fitting(double width, double notefield_width);

    std::int64_t columns() const { return columns_; }
    double first_beat() const { return first_beat_; }
    // The beat where the last column ends.
    double last_beat() const;
    // The width of all columns, without a gap after the last one.
    double width() const;

    // What column `column` shows and where: its beats only, with its first
    // beat column_padding below its top edge; the target is as high as its
    // beats and the padding.
    NotefieldView view(std::int64_t column) const;
    QRectF target(std::int64_t column) const;

    // The column that shows `beat`, clamped to the columns laid out.
    std::int64_t column_of(double beat) const;
    // Where `beat` is drawn: the left edge of the column that shows it and
    // the beat's height there.
    QPointF position(double beat) const;
    // The beat at `point`: in the column under it (the nearest one beside
    // or between them), clamped to that column's beats.
    double beat_at(QPointF point) const;

private:
    double first_beat_;
    double beats_per_column_;
    double end_beat_;
    std::int64_t columns_;
    Geometry geometry_;
};

}  // namespace qel::drawing
