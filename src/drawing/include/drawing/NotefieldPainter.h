#pragma once

#include "drawing/ChartScene.h"
#include "drawing/NotefieldStyle.h"
#include "figures/ChartTiming.h"

#include <QPainter>
#include <QRectF>

#include <memory>

namespace qel::drawing {

class FootMarkPainter;
class FootMarks;
class NoteSprites;
class TimingMarks;

// Draws a part of a chart's notefield: from left to right a margin with the
// measure numbers (from 0, as the figures count measures), then one lane per
// column (the two pads of a double chart apart, with a divider between them),
// the notes in their columns' shapes. With the chart's timing, a time ruler
// (m:ss below the number of a numbered measure) widens the margin and the BPM
// changes and stops are marked at their beats, their values in a margin
// right of the lanes. Beats run downwards. Painting costs only what lies
// inside the target: the notes come from the scene's sorted lists by binary
// search, shaped heads from images made once per shape, size and colour.
class NotefieldPainter {
public:
    // The scene, the style and the timing (may be null: no ruler, no marks)
    // must outlive the painter.
    NotefieldPainter(const ChartScene& scene, const NotefieldStyle& style,
                     const figures::ChartTiming* timing = nullptr);
    ~NotefieldPainter();
    NotefieldPainter(NotefieldPainter&&) noexcept;

    const ChartScene& scene() const { return scene_; }
    const NotefieldStyle& style() const { return style_; }

    // Marks each step's foot with a badge at the lower right of its lane
    // (null: no marks, the default). The marks must outlive the painter.
    void set_foot_marks(const FootMarks* marks) { foot_marks_ = marks; }
    const FootMarks* foot_marks() const { return foot_marks_; }

    // The width the notefield takes: number margin, lanes and the gap between
    // two pads, with the timing also the ruler and the margin of the marks.
    double width() const;
    // The left edge of a column's lane, from the left edge of the notefield.
    double lane_left(int column) const;
    // The column at a horizontal position from the left edge of the
    // notefield, or -1 outside the lanes.
    int column_at(double x) const;
    // The height of a head at a zoom: a quarter beat less some space, within
    // [3, 0.4 * lane width].
    double note_height(double pixels_per_beat) const;
    // The width and height of an arrow or a centre panel at a zoom: 0.42 of
    // a beat, within [7, lane width less some space].
    double shape_size(double pixels_per_beat) const;
    // The height of a head in the scene's layout: shape_size() when its
    // columns have shapes, note_height() for bars.
    double head_height(double pixels_per_beat) const;

    // Paints the part of the chart that `view` puts inside `target`; nothing
    // is drawn outside `target`. The target's left edge is the notefield's
    // left edge; a wider target is filled with the background.
    void paint(QPainter& painter, const QRectF& target, const NotefieldView& view) const;

private:
    double lanes_left() const;  // the left edge of the first lane
    double lanes_right() const;  // the right edge of the last lane
    void paint_lanes(QPainter& painter, const QRectF& area) const;
    void paint_lines(QPainter& painter, const QRectF& target, const NotefieldView& view, double from, double to) const;
    void paint_notes(QPainter& painter, const QRectF& target, const NotefieldView& view, double from, double to) const;
    void paint_foot_marks(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                          double to) const;
    void paint_timing_marks(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                            double to) const;
    void paint_time_ruler(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                          double to) const;

    const ChartScene& scene_;
    const NotefieldStyle& style_;
    std::unique_ptr<const TimingMarks> timing_marks_;  // null without timing
    std::unique_ptr<NoteSprites> sprites_;
    const FootMarks* foot_marks_ = nullptr;
    std::unique_ptr<FootMarkPainter> foot_mark_painter_;
};

}  // namespace qel::drawing
