#pragma once

#include "figures/ChartFigures.h"
#include "footplacement/FootPlacement.h"

#include <QScrollArea>

namespace qel::app {

// The figures of a chart as a column of names and values (the rows of the
// drawing's figures table, the foot placement's counts among them when a
// placement is given) of a fixed width, scrolled when they do not fit its
// height. A long value wraps within the width (FigureValue). Values can be
// selected with the mouse and copied; the panel takes no keyboard focus, so
// the keys stay with the notefield.
class FiguresPanel final : public QScrollArea {
    Q_OBJECT

public:
    FiguresPanel(const figures::ChartFigures& figures, QWidget* parent,
                 const footplacement::ChartPlacement* placement = nullptr);
};

}  // namespace qel::app
