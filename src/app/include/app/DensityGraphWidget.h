#pragma once

#include "drawing/DensityGraphPainter.h"
#include "figures/ChartFigures.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace qel::app {

// The density graph of a whole chart across the viewer, with the part the
// notefield shows marked. A click (or a drag) on it asks for the measure
// under the pointer.
class DensityGraphWidget final : public QWidget {
    Q_OBJECT

public:
    // `figures` must outlive the widget.
    DensityGraphWidget(const figures::ChartFigures& figures, QWidget* parent);

    // The beats the notefield shows, marked on the graph.
    void set_visible_beats(std::pair<double, double> beats);

    QSize sizeHint() const override;

signals:
    // The user clicked or dragged over measure `measure` (from 0).
    void measure_chosen(int measure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void choose_at(double x);

    drawing::DensityGraphPainter painter_;
    std::optional<std::pair<double, double>> visible_beats_;
};

}  // namespace qel::app
