/*
 * Draws the density graph with the chart's visible beats and turns left clicks and drags into
 * measure_chosen signals.
 */
#include "app/DensityGraphWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace qel::app {

DensityGraphWidget::DensityGraphWidget(const figures::ChartFigures& figures, QWidget* parent)
    : QWidget(parent), painter_(figures) {
    setObjectName(QStringLiteral("density_graph"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the background, so the painter has to cover the whole rectangle.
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
}

void DensityGraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) choose_at(event->position().x());
}

void DensityGraphWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move event's button() is always NoButton; the buttons held down are in buttons().
    if (event->buttons() & Qt::LeftButton) choose_at(event->position().x());
}

void DensityGraphWidget::choose_at(double x) {
    const int measure = painter_.measure_at(rect(), x);
    // A negative result stands for no measure at x, so nothing is sent.
    if (measure >= 0) emit measure_chosen(measure);
}

}  // namespace qel::app
