/*
 * Draws a chart's density graph and turns mouse positions into measures. Hovering updates the
 * marked measure and its text, while a left press or drag also emits measure_chosen. Painting and
 * hit testing both go through the same painter with the same rect(), so the measure under the
 * pointer matches the drawing.
 */
#include "app/DensityGraphWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace qel::app {

// Only the pointer to the timing is kept, so the timing must outlive this widget.
DensityGraphWidget::DensityGraphWidget(const figures::ChartFigures& figures, const figures::ChartTiming* timing,
                                       QWidget* parent)
    : QWidget(parent), painter_(figures), timing_(timing) {
    setObjectName(QStringLiteral("density_graph"));
    setAccessibleName(tr("Density graph"));
    // Without tracking, move events would arrive only while a button is held and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the background, so painting has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize DensityGraphWidget::sizeHint() const { return {400, 72}; }

void DensityGraphWidget::set_visible_beats(std::pair<double, double> beats) {
    if (visible_beats_ == beats) return;
    visible_beats_ = beats;
    update();
}

void DensityGraphWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_.paint(painter, rect(), visible_beats_);
    if (pointer_measure_ >= 0) painter_.paint_pointer(painter, rect(), pointer_measure_, pointer_text_);
}

void DensityGraphWidget::mousePressEvent(QMouseEvent* event) {
    point_at(painter_.measure_at(rect(), event->position().x()));
    if (event->button() == Qt::LeftButton) choose_at(event->position().x());
}

void DensityGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    point_at(painter_.measure_at(rect(), event->position().x()));
    // A move event has no button of its own; the held ones are in buttons().
    if (event->buttons() & Qt::LeftButton) choose_at(event->position().x());
}

void DensityGraphWidget::leaveEvent(QEvent*) { point_at(-1); }

// A measure of -1 means none and clears the text. Moves within one measure stop at the first test,
// sparing a new text and a repaint.
void DensityGraphWidget::point_at(int measure) {
    if (measure == pointer_measure_) return;
    pointer_measure_ = measure;
    pointer_text_ = measure >= 0 ? painter_.measure_text(measure, timing_) : QString();
    setAccessibleDescription(pointer_text_);
    update();
}

void DensityGraphWidget::choose_at(double x) {
    const int measure = painter_.measure_at(rect(), x);
    if (measure >= 0) emit measure_chosen(measure);
}

}  // namespace qel::app
