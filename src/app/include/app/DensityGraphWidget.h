#pragma once

#include "drawing/DensityGraphPainter.h"
#include "figures/ChartFigures.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace qel::app {

// The density graph of a whole chart across the viewer, with the part the
// notefield shows marked. Under the pointer it marks the measure and says
// what it is at the top right (its accessible description says it too): its
// number, its time and notes per second when the timing is known. A click
// (or a drag) on it asks for the measure under the pointer.
class DensityGraphWidget final : public QWidget {
    Q_OBJECT

public:
    // `figures` and `timing` (may be null) must outlive the widget.
    DensityGraphWidget(const figures::ChartFigures& figures, const figures::ChartTiming* timing, QWidget* parent);

    // The beats the notefield shows, marked on the graph.
    void set_visible_beats(std::pair<double, double> beats);
    // What the graph says about the measure under the pointer; empty while
    // the pointer is elsewhere.
    const QString& pointer_text() const { return pointer_text_; }

    QSize sizeHint() const override;

signals:
    // The user clicked or dragged over measure `measure` (from 0).
    void measure_chosen(int measure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void choose_at(double x);
    void point_at(int measure);

    drawing::DensityGraphPainter painter_;
    const figures::ChartTiming* timing_;
    std::optional<std::pair<double, double>> visible_beats_;
    int pointer_measure_ = -1;
    QString pointer_text_;
};

}  // namespace qel::app
