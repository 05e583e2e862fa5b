#pragma once

#include "NoteSprites.h"
#include "drawing/ChartScene.h"
#include "drawing/NotefieldStyle.h"
#include "drawing/PadLayout.h"

#include <QPainter>

namespace qel::drawing {

// Draws single notes of a notefield: heads by kind and rhythm, in their
// column's shape, hold and roll bodies. Bars are filled without
// antialiasing, so a note's inside is exactly its colour; only round and
// turned shapes (arrows, mines, the roll's zig-zag) are antialiased at their
// edges.
class NotePainter {
public:
    // `note_height`: the height of a bar in pixels; `shape_size`: the width
    // and height of the other shapes. Shapes come from `sprites` when given
    // (it must outlive the painter), else they are drawn as paths.
    NotePainter(const NotefieldStyle& style, double note_height, double shape_size = 0, NoteSprites* sprites = nullptr);

    double note_height() const { return note_height_; }
    double shape_size() const { return shape_size_; }

    // A head centred on (lane_left + lane_width / 2, y), in `shape`: taps,
    // hold and roll heads in the rhythm's colour (framed light for the second
    // player), lifts hollow, framed in the rhythm's colour, fakes faint with
    // a grey frame; mines, whatever the shape, as a dark disc with a red ring.
    void head(QPainter& painter, const SceneNote& note, double lane_left, double y, ColumnShape shape = {}) const;
    // A body from y_head to y_tail, cut to [top, bottom]: holds plain, rolls
    // with a zig-zag whose phase follows the head, so it does not crawl when
    // the view scrolls.
    void body(QPainter& painter, const SceneNote& note, double lane_left, double y_head, double y_tail, double top,
              double bottom) const;

private:
    void bar(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
             double border_width) const;
    void mine(QPainter& painter, const QPointF& centre) const;
    HeadLook look(const SceneNote& note) const;

    const NotefieldStyle& style_;
    double note_height_;
    double shape_size_;
    NoteSprites* sprites_;
};

}  // namespace qel::drawing
