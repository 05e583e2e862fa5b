#pragma once

#include "figures/ChartFigures.h"
#include "footplacement/FootPlacement.h"

#include <QColor>
#include <QPainter>
#include <QString>

#include <vector>

namespace qel::drawing {

// One line of the figures: a name and its value ("Notes", "1234").
struct FigureRow {
    QString name;
    QString value;
};

// The figures of a chart as rows, in the order authors read them: notes,
// jumps, hands, holds, rolls, mines, measures, then the length and peak
// density when the timing is known, then the stream breakdown at each level
// (detailed, condensed, folded, total, total stream, density marks). Jumps and hands show both players' counts when the
// chart has a second player ("12 / 3"). With a `placement`, the foot
// placement's counts follow as `qel-convert stats` prints them (crossovers
// ... candles, then the flagged rows), each player's where there are two
// ("2 / 0"); without players one row says why ("Foot placement", "none for
// pump-single").
std::vector<FigureRow> figure_rows(const figures::ChartFigures& figures,
                                   const footplacement::ChartPlacement* placement = nullptr);

// A length in seconds as minutes and seconds, "3:07" (rounded to the second).
QString length_text(double seconds);

// Draws figure rows as a table of two columns, names on the left, values on
// the right; a long value wraps within the width, between words where it can
// and anywhere where it must.
class FiguresTable {
public:
    struct Style {
        double pixel_size = 13;
        double row_spacing = 4;
        QColor name{160, 160, 170};
        QColor value{235, 235, 240};
    };

    explicit FiguresTable(std::vector<FigureRow> rows);
    FiguresTable(std::vector<FigureRow> rows, const Style& style);

    // The height the rows take in a table `width` pixels wide.
    double height(double width) const;
    // Paints the rows from the top of `target`; returns the height used.
    double paint(QPainter& painter, const QRectF& target) const;

private:
    QFont font() const;
    double name_width() const;

    std::vector<FigureRow> rows_;
    Style style_;
};

}  // namespace qel::drawing
