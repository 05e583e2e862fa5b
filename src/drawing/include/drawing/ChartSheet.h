#pragma once

#include "drawing/ChartScene.h"
#include "drawing/ColumnLayout.h"
#include "drawing/DiffMarks.h"
#include "drawing/FiguresTable.h"
#include "drawing/FootMarks.h"
#include "drawing/NotefieldStyle.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"

#include <QPainter>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

namespace qel::drawing {

// What a sheet says about its chart above the drawing: a title line (e.g.
// "Title - Artist") and a line of details (steps type, difficulty, meter...).
struct SheetCaption {
    QString title;
    QString details;
};

// A whole chart on one page, as sheets of music lay it out: the caption at
// the top, the density graph of the whole chart below it, then the measures
// in columns side by side (each column a notefield of the same number of
// measures, read top to bottom, left to right), the figures beside them on
// the right. The number of measures in a column is chosen so that the page
// is somewhat wider than high; long charts are drawn smaller (fewer pixels
// per beat) so that they stay on one page of a sane size.
class ChartSheet {
public:
    // The scene, the figures, the marks and the timing must outlive the
    // sheet. With `marks`, the differences from another chart are drawn over
    // the notes and their key below the note legend; with `timing`, each
    // column has its time ruler and its BPM changes and stops marked; with
    // `feet`, each step is marked with its foot, the legend has a key to the
    // marks and the figures the placement's counts.
    ChartSheet(const ChartScene& scene, const figures::ChartFigures& figures, SheetCaption caption,
               const DiffMarks* marks = nullptr, const figures::ChartTiming* timing = nullptr,
               const FootMarks* feet = nullptr);

    // The page size in pixels (may be beyond what any image can hold: check
    // megapixels() before making one).
    QSizeF size() const { return size_; }
    double megapixels() const { return size_.width() * size_.height() / 1e6; }

    double pixels_per_beat() const { return pixels_per_beat_; }
    std::int64_t measures_per_column() const { return measures_per_column_; }
    std::int64_t column_count() const { return column_count_; }

    // Paints the page at (0, 0) of the painter's device.
    void paint(QPainter& painter) const;

    // Where a note at `beat` in `column` is drawn on the page: the middle of
    // its lane in the page column that holds its measure.
    QPointF lane_centre(double beat, int column) const;

private:
    double caption_width() const;
    void lay_out(double pixels_per_beat);
    QSizeF page_size(double measures_per_column) const;
    void set_measures_per_column(double measures_per_column);
    void paint_caption(QPainter& painter) const;
    void paint_columns(QPainter& painter) const;
    ColumnLayout columns() const;  // the page columns, each of measures_per_column measures
    std::vector<FigureRow> table_rows() const;

    const ChartScene& scene_;
    const figures::ChartFigures& figures_;
    SheetCaption caption_;
    const DiffMarks* marks_;
    const figures::ChartTiming* timing_;
    const FootMarks* feet_;
    NotefieldStyle style_;

    double pixels_per_beat_ = 0;
    std::int64_t measures_ = 1;
    std::int64_t measures_per_column_ = 1;
    std::int64_t column_count_ = 1;
    double column_width_ = 0;  // a notefield and the gap after it
    double figures_height_ = 0;
    QSizeF size_;
};

}  // namespace qel::drawing
