#pragma once

#include "figures/ChartFigures.h"

#include <QScrollArea>

namespace qel::app {

// The figures of a chart as a column of names and values (the rows of the
// drawing's figures table) of a fixed width, scrolled when a long stream
// breakdown does not fit. Values can be selected with the mouse and copied; the panel takes
// no keyboard focus, so the keys stay with the notefield.
class FiguresPanel final : public QScrollArea {
    Q_OBJECT

public:
    FiguresPanel(const figures::ChartFigures& figures, QWidget* parent);
};

}  // namespace qel::app
