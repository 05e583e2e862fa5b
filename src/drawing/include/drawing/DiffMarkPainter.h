#pragma once

#include "drawing/DiffMarks.h"
#include "drawing/NotefieldPainter.h"

#include <QPainter>
#include <QRectF>

namespace qel::drawing {

// Draws a chart's differences over its notefield (as NotefieldPainter draws
// it, with the same target and view): a removed note as an outline where it
// was, an added or changed note framed in its colour, and a bar in the number
// margin beside every measure that differs. Also draws the key to these marks.
class DiffMarkPainter {
public:
    // Both must outlive the painter.
    DiffMarkPainter(const DiffMarks& marks, const NotefieldPainter& notefield);

    void paint(QPainter& painter, const QRectF& target, const NotefieldView& view) const;

    // The key: one row per mark with its name.
    static double key_height();
    static void paint_key(QPainter& painter, const QRectF& target, const NotefieldStyle& style);

private:
    void paint_measures(QPainter& painter, const QRectF& target, const NotefieldView& view) const;
    void paint_notes(QPainter& painter, const ChartScene& notes, const QColor& colour, bool outline,
                     const QRectF& target, const NotefieldView& view) const;

    const DiffMarks& marks_;
    const NotefieldPainter& notefield_;
};

}  // namespace qel::drawing
