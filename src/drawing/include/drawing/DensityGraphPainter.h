#pragma once

#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

namespace qel::drawing {

// Colours of a density graph.
struct DensityGraphStyle {
    QColor background{24, 24, 30};
    QColor bar{92, 118, 168};
    QColor stream_bar{120, 190, 255};  // measures of 16th-note stream
    QColor label{200, 200, 210};
    QColor visible_range{255, 255, 255, 48};
    QColor pointer{255, 255, 255, 110};  // the measure under the pointer
    double label_pixel_size = 11;
};

// The density of a whole chart as a bar graph, one bar per measure from left
// to right: notes per second when the timing is known, else notes per
// measure; stream measures stand out. With more measures than pixels, each
// pixel column shows the densest of its measures. A position maps back to a
// measure, so a click can jump there.
class DensityGraphPainter {
public:
    // `figures` must outlive the painter.
    explicit DensityGraphPainter(const figures::ChartFigures& figures, const DensityGraphStyle& style = {});

    // "notes per second" or "notes per measure", as the graph plots.
    bool per_second() const;

    // Paints the graph into `target`. `visible_beats` (first and last beat),
    // when given, is marked: the part of the chart a notefield shows.
    void paint(QPainter& painter, const QRectF& target,
               std::optional<std::pair<double, double>> visible_beats = std::nullopt) const;

    // What the graph says about a measure (from 0) under the pointer: its
    // number, the time it starts at (m:ss) and its notes per second when
    // `timing` (may be null) is given, e.g. "Measure 12, 0:34, 7.5 notes per
    // second", else its notes: "Measure 12, 14 notes".
    QString measure_text(int measure, const figures::ChartTiming* timing) const;
    // Marks `measure` on a graph painted into `target` and writes `text` at
    // its top right.
    void paint_pointer(QPainter& painter, const QRectF& target, int measure, const QString& text) const;

    // The measure (from 0) at horizontal position `x` of a graph painted into
    // `target`, clamped to the chart's measures; -1 for a chart without
    // measures.
    int measure_at(const QRectF& target, double x) const;
    // The beat at `x` (measures of four beats spread evenly over the width),
    // clamped to [0, 4 * measures].
    double beat_at(const QRectF& target, double x) const;
    // The horizontal position of `beat`.
    double x_of_beat(const QRectF& target, double beat) const;

private:
    double value(int measure) const;
    bool is_stream(int measure) const;
    void paint_bars(QPainter& painter, const QRectF& plot, double most) const;

    const figures::ChartFigures& figures_;
    DensityGraphStyle style_;
};

}  // namespace qel::drawing
