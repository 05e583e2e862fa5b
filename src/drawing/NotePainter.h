#pragma once

#include "drawing/ChartScene.h"
#include "drawing/NotefieldStyle.h"

#include <QPainter>

namespace qel::drawing {

// Draws single notes of a notefield: heads by kind and rhythm, hold and roll
// bodies. Rectangles are filled without antialiasing, so a note's inside is
// exactly its colour; only round shapes (mines, the roll's zig-zag) are
// antialiased.
class NotePainter {
public:
    // `note_height`: the height of a head in pixels.
    NotePainter(const NotefieldStyle& style, double note_height);

    double note_height() const { return note_height_; }

    // A head centred on (lane_left + lane_width / 2, y): taps, hold and roll
    // heads as a bar in the rhythm's colour (framed light for the second
    // player), lifts as a hollow bar, fakes as a faint bar, mines as a dark
    // disc with a red ring.
    void head(QPainter& painter, const SceneNote& note, double lane_left, double y) const;
    // A body from y_head to y_tail, cut to [top, bottom]: holds plain, rolls
    // with a zig-zag whose phase follows the head, so it does not crawl when
    // the view scrolls.
    void body(QPainter& painter, const SceneNote& note, double lane_left, double y_head, double y_tail, double top,
              double bottom) const;

private:
    void bar(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
             double border_width) const;
    void mine(QPainter& painter, const QPointF& centre) const;

    const NotefieldStyle& style_;
    double note_height_;
};

}  // namespace qel::drawing
