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
// The lanes' width as the drawing library draws them: the narrowest a lane
// gets, and its width in columns.
const double narrowest_lane = drawing::NotefieldStyle{}.lane_width;
// Room above beat 0 and below the chart's last measure, in beats, so that
// notes at either end are drawn whole.
constexpr double end_room_beats = 0.5;
constexpr int wheel_step_angle = 120;  // one notch of a common mouse wheel

int clamped_to_int(double value) { return static_cast<int>(std::clamp(value, 0.0, double{INT_MAX})); }

}  // namespace

NotefieldArea::NotefieldArea(const drawing::ChartScene& scene, QWidget* parent, const figures::ChartTiming* timing)
    : QAbstractScrollArea(parent),
      painter_(scene, style_, timing),
      zoom_level_(default_zoom_level),
      pixels_per_beat_(zoom_levels[default_zoom_level]) {
    setObjectName(QStringLiteral("notefield"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every repaint draws the whole view: nothing of it is scrolled along.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    update_layout();
}

QSize NotefieldArea::sizeHint() const {
    const double lanes = painter_.scene().columns() * narrowest_lane;
    const double width = std::ceil(painter_.width() - lane_room() + lanes);
    return {static_cast<int>(width) + verticalScrollBar()->sizeHint().width(), 600};
}

double NotefieldArea::lane_room() const { return painter_.scene().columns() * style_.lane_width; }

double NotefieldArea::end_beat() const {
    return 4.0 * std::max<double>(1, static_cast<double>(painter_.scene().measures()));
}

std::int64_t NotefieldArea::column_count() const { return in_columns() ? column_layout().columns() : 1; }

double NotefieldArea::first_beat() const {
    const int value = verticalScrollBar()->value();
    return in_columns() ? 4.0 * value : -end_room_beats + value / pixels_per_beat_;
}

double NotefieldArea::visible_span() const {
    const QSize area = viewport()->size();
    if (!in_columns()) return area.height() / pixels_per_beat_;
    const auto measures = drawing::ColumnLayout::measures_fitting(area.height(), pixels_per_beat_) *
                          drawing::ColumnLayout::columns_fitting(area.width(), painter_.width());
    return 4.0 * static_cast<double>(measures);
}

std::pair<double, double> NotefieldArea::visible_beats() const {
    if (in_columns()) {
        const drawing::ColumnLayout layout = column_layout();
        return {layout.first_beat(), layout.last_beat()};
    }
    const double first = first_beat();
    return {first, first + visible_span()};
}

void NotefieldArea::scroll_to_beat(double beat) {
    const double value = in_columns() ? std::floor(beat / 4) : std::round((beat + end_room_beats) * pixels_per_beat_);
    verticalScrollBar()->setValue(clamped_to_int(value));
}

double NotefieldArea::single_left() const {
    return std::max(0.0, std::floor((viewport()->width() - painter_.width()) / 2));
}

drawing::ColumnLayout NotefieldArea::column_layout() const {
    const QSize area = viewport()->size();
    const auto measures = drawing::ColumnLayout::measures_fitting(area.height(), pixels_per_beat_);
    const auto columns = drawing::ColumnLayout::columns_fitting(area.width(), painter_.width());
    const auto layout_at = [&](double left) {
        return drawing::ColumnLayout(first_beat(), 4.0 * static_cast<double>(measures), end_beat(), columns,
                                     {QPointF(left, 0), painter_.width(), pixels_per_beat_});
    };
    // Centred: its width is known once the chart's end has cut the columns.
    return layout_at(std::max(0.0, std::floor((area.width() - layout_at(0).width()) / 2)));
}

QPointF NotefieldArea::lane_centre(double beat, int column) const {
    const double lane = painter_.lane_left(column) + style_.lane_width / 2;
    if (!in_columns()) return {single_left() + lane, (beat - first_beat()) * pixels_per_beat_};
    const QPointF at = column_layout().position(beat);
    return {at.x() + lane, at.y()};
}

void NotefieldArea::set_foot_marks(const drawing::FootMarks* marks) {
    foot_marks_ = marks;
    set_feet_shown(feet_shown_);
}

void NotefieldArea::set_feet_shown(bool shown) {
    feet_shown_ = shown;
    painter_.set_foot_marks(shown ? foot_marks_ : nullptr);
    viewport()->update();
}

void NotefieldArea::zoom_in() {
    const auto [first, last] = visible_beats();
    set_zoom(zoom_level_ + 1, (first + last) / 2, 0.5);
}

void NotefieldArea::zoom_out() {
    const auto [first, last] = visible_beats();
    set_zoom(zoom_level_ - 1, (first + last) / 2, 0.5);
}

void NotefieldArea::set_zoom(int level, double anchor_beat, double anchor_fraction) {
    level = std::clamp(level, 0, static_cast<int>(zoom_levels.size()) - 1);
    if (level == zoom_level_) return;
    zoom_level_ = level;
    pixels_per_beat_ = zoom_levels[static_cast<std::size_t>(level)];
    update_layout();
    const double span = visible_span();
    double first = anchor_beat - anchor_fraction * span;
    if (in_columns()) {
        // Whole measures, the anchor's among them.
        const double measure = std::floor(anchor_beat / 4);
        first = 4 * std::clamp(std::round(first / 4), measure - span / 4 + 1, measure);
    }
    scroll_to_beat(first);
    viewport()->update();
    emit view_changed();
}

void NotefieldArea::update_layout() {
    update_lane_width();
    update_scroll_range();
}

void NotefieldArea::update_lane_width() {
    const int columns = std::max(1, painter_.scene().columns());
    // In columns the lanes stay narrow, so that more measures fit side by
    // side.
    const double room = in_columns() ? 0 : (viewport()->width() - (painter_.width() - lane_room())) / columns;
    style_.lane_width = std::clamp(std::floor(room), narrowest_lane, widest_lane);
}

void NotefieldArea::update_scroll_range() {
    QScrollBar* bar = verticalScrollBar();
    if (in_columns()) {
        // In measures: the view starts at a measure and ends with the
        // chart's last one.
        const auto shown = static_cast<int>(visible_span() / 4);
        bar->setRange(0, clamped_to_int(end_beat() / 4 - shown));
        bar->setSingleStep(1);
        bar->setPageStep(std::max(1, shown));
        return;
    }
    // The chart ends with its last measure; a chart without notes has one
    // empty measure.
    const double content = (end_beat() + 2 * end_room_beats) * pixels_per_beat_;
    const int page = viewport()->height();
    bar->setRange(0, clamped_to_int(std::ceil(content) - page));
    bar->setSingleStep(clamped_to_int(pixels_per_beat_));
    bar->setPageStep(std::max(1, page - clamped_to_int(pixels_per_beat_)));
}

void NotefieldArea::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRectF area = viewport()->rect();
    if (in_columns()) {
        painter.fillRect(area, style_.background);
        const drawing::ColumnLayout layout = column_layout();
        for (std::int64_t column = 0; column < layout.columns(); ++column) {
            painter_.paint(painter, layout.target(column), layout.view(column));
            if (marks_painter_) marks_painter_->paint(painter, layout.target(column), layout.view(column));
        }
        return;
    }
    const double left = single_left();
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
    if (steps != 0) {
        const double first = visible_beats().first;
        const double span = visible_span();
        const double beat = in_columns() ? column_layout().beat_at(event->position())
                                         : first + event->position().y() / pixels_per_beat_;
        set_zoom(zoom_level_ + steps, beat, span > 0 ? (beat - first) / span : 0);
    }
    event->accept();
}

void NotefieldArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_layout();
    emit view_changed();
}

void NotefieldArea::scrollContentsBy(int, int) {
    viewport()->update();
    emit view_changed();
}

}  // namespace qel::app
