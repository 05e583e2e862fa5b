#include "app/NotefieldArea.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace qel::app {

namespace {

// Heights of a beat in pixels, from the whole chart at a glance to single
// 192nd notes apart.
constexpr std::array<double, 11> zoom_levels{16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512};
constexpr int default_zoom_level = 4;  // 64 pixels per beat
// Room above beat 0 and below the chart's last measure, in beats, so that
// notes at either end are drawn whole.
constexpr double end_room_beats = 0.5;
constexpr int wheel_step_angle = 120;  // one notch of a common mouse wheel

int clamped_to_int(double value) { return static_cast<int>(std::clamp(value, 0.0, double{INT_MAX})); }

}  // namespace

NotefieldArea::NotefieldArea(const drawing::ChartScene& scene, QWidget* parent)
    : QAbstractScrollArea(parent),
      painter_(scene, style_),
      zoom_level_(default_zoom_level),
      pixels_per_beat_(zoom_levels[default_zoom_level]) {
    setObjectName(QStringLiteral("notefield"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every repaint draws the whole view: nothing of it is scrolled along.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    update_scroll_range();
}

QSize NotefieldArea::sizeHint() const {
    const int width = static_cast<int>(std::ceil(painter_.width())) + verticalScrollBar()->sizeHint().width();
    return {width, 600};
}

double NotefieldArea::first_beat() const { return -end_room_beats + verticalScrollBar()->value() / pixels_per_beat_; }

std::pair<double, double> NotefieldArea::visible_beats() const {
    const double first = first_beat();
    return {first, first + viewport()->height() / pixels_per_beat_};
}

void NotefieldArea::scroll_to_beat(double beat) {
    verticalScrollBar()->setValue(clamped_to_int(std::round((beat + end_room_beats) * pixels_per_beat_)));
}

void NotefieldArea::zoom_in() { set_zoom(zoom_level_ + 1, viewport()->height() / 2.0); }

void NotefieldArea::zoom_out() { set_zoom(zoom_level_ - 1, viewport()->height() / 2.0); }

void NotefieldArea::set_zoom(int level, double anchor_y) {
    level = std::clamp(level, 0, static_cast<int>(zoom_levels.size()) - 1);
    if (level == zoom_level_) return;
    const double anchor_beat = first_beat() + anchor_y / pixels_per_beat_;
    zoom_level_ = level;
    pixels_per_beat_ = zoom_levels[static_cast<std::size_t>(level)];
    update_scroll_range();
    scroll_to_beat(anchor_beat - anchor_y / pixels_per_beat_);
    viewport()->update();
    emit view_changed();
}

void NotefieldArea::update_scroll_range() {
    // The chart ends with its last measure; a chart without notes has one
    // empty measure.
    const double end_beat = 4.0 * std::max<double>(1, static_cast<double>(painter_.scene().measures()));
    const double content = (end_beat + 2 * end_room_beats) * pixels_per_beat_;
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setRange(0, clamped_to_int(std::ceil(content) - page));
    bar->setSingleStep(clamped_to_int(pixels_per_beat_));
    bar->setPageStep(std::max(1, page - clamped_to_int(pixels_per_beat_)));
}

double NotefieldArea::notefield_left() const {
    return std::max(0.0, std::floor((viewport()->width() - painter_.width()) / 2));
}

QPointF NotefieldArea::note_position(double beat, int column) const {
    return {notefield_left() + painter_.lane_left(column) + style_.lane_width / 2,
            (beat - first_beat()) * pixels_per_beat_};
}

void NotefieldArea::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRectF area = viewport()->rect();
    const double left = notefield_left();
    // The painter fills its target, from `left` to the right edge; the strip
    // left of it is filled here.
    if (left > 0) painter.fillRect(QRectF(0, area.top(), left, area.height()), style_.background);
    drawing::NotefieldView view;
    view.first_beat = first_beat();
    view.pixels_per_beat = pixels_per_beat_;
    const QRectF target(left, area.top(), area.width() - left, area.height());
    painter_.paint(painter, target, view);
    if (marks_painter_) marks_painter_->paint(painter, target, view);
}

void NotefieldArea::set_diff_marks(const drawing::DiffMarks* marks) {
    marks_painter_.reset();
    if (marks != nullptr) marks_painter_.emplace(*marks, painter_);
    viewport()->update();
}

void NotefieldArea::keyPressEvent(QKeyEvent* event) {
    // Up, Down, Page Up and Page Down are the scroll area's own.
    switch (event->key()) {
    case Qt::Key_Home:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void NotefieldArea::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Fine-grained wheels send small angles: they add up to whole steps.
    wheel_zoom_rest_ += event->angleDelta().y();
    const int steps = wheel_zoom_rest_ / wheel_step_angle;
    wheel_zoom_rest_ -= steps * wheel_step_angle;
    if (steps != 0) set_zoom(zoom_level_ + steps, event->position().y());
    event->accept();
}

void NotefieldArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_range();
    emit view_changed();
}

void NotefieldArea::scrollContentsBy(int, int) {
    viewport()->update();
    emit view_changed();
}

}  // namespace qel::app
