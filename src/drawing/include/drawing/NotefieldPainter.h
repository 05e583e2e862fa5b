#pragma once

#include "drawing/ChartScene.h"
#include "drawing/NotefieldStyle.h"

#include <QPainter>
#include <QRectF>

namespace qel::drawing {

// Draws a part of a chart's notefield: from left to right a margin with the
// measure numbers (from 0, as the figures count measures), then one lane per
// column (the two pads of a double chart apart, with a divider between them).
// Beats run downwards. Painting costs only what lies inside the target: the
// notes come from the scene's sorted lists by binary search.
class NotefieldPainter {
public:
    // Both must outlive the painter.
    explicit NotefieldPainter(const ChartScene& scene, const NotefieldStyle& style);

    const ChartScene& scene() const { return scene_; }
    const NotefieldStyle& style() const { return style_; }

    // The width the notefield takes: number margin, lanes and the gap between
    // two pads.
    double width() const;
    // The left edge of a column's lane, from the left edge of the notefield.
    double lane_left(int column) const;
    // The column at a horizontal position from the left edge of the
    // notefield, or -1 outside the lanes.
    int column_at(double x) const;
    // The height of a head at a zoom: a quarter beat less some space, within
    // [3, 0.4 * lane width].
    double note_height(double pixels_per_beat) const;

    // Paints the part of the chart that `view` puts inside `target`; nothing
    // is drawn outside `target`. The target's left edge is the notefield's
    // left edge; a wider target is filled with the background.
    void paint(QPainter& painter, const QRectF& target, const NotefieldView& view) const;

private:
    void paint_lanes(QPainter& painter, const QRectF& area) const;
    void paint_lines(QPainter& painter, const QRectF& target, const NotefieldView& view, double from, double to) const;
    void paint_notes(QPainter& painter, const QRectF& target, const NotefieldView& view, double from, double to) const;

    const ChartScene& scene_;
    const NotefieldStyle& style_;
};

}  // namespace qel::drawing
