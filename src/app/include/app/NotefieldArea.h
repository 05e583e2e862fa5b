#pragma once

#include "drawing/ChartScene.h"
#include "drawing/DiffMarkPainter.h"
#include "drawing/DiffMarks.h"
#include "drawing/NotefieldPainter.h"
#include "drawing/NotefieldStyle.h"

#include <QAbstractScrollArea>
#include <QPointF>

#include <optional>
#include <utility>

namespace qel::app {

// The notefield of a whole chart, beats running downwards, scrolled with the
// vertical scroll bar: the wheel and the arrow keys move by beats, Page Up and
// Page Down by a screenful less a beat, Home and End to either end. Ctrl with
// the wheel zooms around the beat under the pointer; zoom_in and zoom_out step
// through fixed zoom levels around the middle of the view. The notefield keeps
// its width and is centred in the area.
class NotefieldArea final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `scene` must outlive the area.
    NotefieldArea(const drawing::ChartScene& scene, QWidget* parent);

    // The zoom: the height of one beat in pixels.
    double pixels_per_beat() const { return pixels_per_beat_; }
    void zoom_in();
    void zoom_out();

    // The beat at the top edge of the view and the beat at its bottom edge.
    std::pair<double, double> visible_beats() const;
    // Scrolls so that `beat` is at the top of the view (or as near as the
    // chart's end allows).
    void scroll_to_beat(double beat);

    // Where the middle of a note at `beat` in `column` is drawn, in the
    // viewport's coordinates (outside it when not in view).
    QPointF note_position(double beat, int column) const;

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
    double first_beat() const;
    double notefield_left() const;  // where the notefield starts in the viewport
    // Sets the zoom, keeping the beat at `anchor_y` (a position in the
    // viewport) where it is.
    void set_zoom(int level, double anchor_y);
    void update_scroll_range();

    drawing::NotefieldStyle style_;
    drawing::NotefieldPainter painter_;
    std::optional<drawing::DiffMarkPainter> marks_painter_;
    int zoom_level_;
    double pixels_per_beat_;
    int wheel_zoom_rest_ = 0;  // wheel angle not yet turned into a zoom step
};

}  // namespace qel::app
