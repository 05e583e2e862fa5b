#pragma once

#include "drawing/ChartScene.h"
#include "drawing/ColumnLayout.h"
#include "drawing/DiffMarkPainter.h"
#include "drawing/DiffMarks.h"
#include "drawing/FootMarks.h"
#include "drawing/NotefieldPainter.h"
#include "drawing/NotefieldStyle.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <optional>
#include <utility>

namespace qel::app {

// The notefield of a whole chart, beats running downwards, scrolled with the
// vertical scroll bar: the wheel and the arrow keys move by beats, Page Up and
// Page Down by a screenful less a beat, Home and End to either end. Ctrl with
// the wheel zooms around the beat under the pointer; zoom_in and zoom_out step
// through fixed zoom levels around the middle of the view. The lanes widen
// with the area up to a limit and the notefield is centred in it.
//
// Zoomed out (columns_zoom pixels a beat or fewer) the measures are laid out
// in columns side by side, as the sheet of qel-render lays them out: each
// column as many whole measures as fit the area's height, as many columns as
// fit its width, read top to bottom and left to right. There the view starts
// at a measure: the wheel and the arrow keys move by measures, Page Up and
// Page Down by all the measures shown, and scroll_to_beat shows the measure
// that holds the beat first.
class NotefieldArea final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // At this zoom and below the measures are laid out in columns.
    static constexpr double columns_zoom = 32;
    // The widest a lane grows.
    static constexpr double widest_lane = 64;

    // `scene` and `timing` (may be null: no time ruler, no BPM changes and
    // stops marked) must outlive the area.
    NotefieldArea(const drawing::ChartScene& scene, QWidget* parent, const figures::ChartTiming* timing = nullptr);

    // The zoom: the height of one beat in pixels.
    double pixels_per_beat() const { return pixels_per_beat_; }
    void zoom_in();
    void zoom_out();

    // The foot placement's marks (may be null: none; they must outlive the
    // area), drawn on each step while shown (not at first).
    void set_foot_marks(const drawing::FootMarks* marks);
    bool feet_shown() const { return feet_shown_; }
    void set_feet_shown(bool shown);

    double lane_width() const { return style_.lane_width; }
    bool in_columns() const { return pixels_per_beat_ <= columns_zoom; }
    // The columns of measures shown side by side: 1 unless in columns.
    std::int64_t column_count() const;

    // The first beat shown and the last: those at the top and bottom edges
    // of the view; in columns, the first beat of the first column and the
    // last of the last column (at most the chart's end).
    std::pair<double, double> visible_beats() const;
    // Scrolls so that `beat` is at the top of the view (or as near as the
    // chart's end allows); in columns, its measure at the top of the first
    // column.
    void scroll_to_beat(double beat);
    // Where a note at `beat` in `column` is drawn in the viewport: the middle
    // of its lane, in the column of measures that shows it.
    QPointF lane_centre(double beat, int column) const;

    // Draws the differences `marks` over the notes, as qel-render --diff
    // does; nullptr draws none. `marks` must outlive the area or the next call.
    void set_diff_marks(const drawing::DiffMarks* marks);

    QSize sizeHint() const override;

signals:
    // The visible beats changed: scrolled, zoomed or resized.
    void view_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The width of the lanes alone, and the beat where the chart ends.
    double lane_room() const;
    double end_beat() const;
    double first_beat() const;
    // How many beats the view has room for: its height, or all its columns.
    double visible_span() const;
    // The left edge of the notefield when it is not in columns.
    double single_left() const;
    drawing::ColumnLayout column_layout() const;
    // Sets the zoom, keeping `anchor_beat` at `anchor_fraction` of the
    // visible span.
    void set_zoom(int level, double anchor_beat, double anchor_fraction);
    // The lane width and the scroll range, for the zoom and the area's size.
    void update_layout();
    void update_lane_width();
    void update_scroll_range();

    drawing::NotefieldStyle style_;
    drawing::NotefieldPainter painter_;
    std::optional<drawing::DiffMarkPainter> marks_painter_;
    int zoom_level_;
    double pixels_per_beat_;
    int wheel_zoom_rest_ = 0;  // wheel angle not yet turned into a zoom step
    const drawing::FootMarks* foot_marks_ = nullptr;
    bool feet_shown_ = false;
};

}  // namespace qel::app
