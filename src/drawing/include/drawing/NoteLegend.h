#pragma once

#include "drawing/NotefieldStyle.h"
#include "drawing/PadLayout.h"

#include <QPainter>
#include <QRectF>

namespace qel::drawing {

// A key to the notefield's colours and shapes, drawn as the notefield draws
// them in `shape` (a bar, or an arrow or panel of the chart's layout): a note
// of each rhythm with its name ("4th" ... "finer"), then a hold, a roll, a
// mine, a lift, a fake and a second player's note; with `timing`, the marks
// of a BPM change ("BPM") and a stop; with `feet`, the badges that mark a
// step's foot ("L heel", "L toe", "R heel", "R toe"). Three to
// a row.
class NoteLegend {
public:
    explicit NoteLegend(const NotefieldStyle& style, ColumnShape shape = {}, bool timing = false, bool feet = false);

    // The height the legend takes in a box `width` pixels wide.
    double height(double width) const;
    void paint(QPainter& painter, const QRectF& target) const;

private:
    const NotefieldStyle& style_;
    ColumnShape shape_;
    bool timing_;
    bool feet_;
};

}  // namespace qel::drawing
