/*
 * Draws single notes in their lane: heads as bars, shapes or mines, and the bodies of holds and
 * rolls. head() gets its colours from look() and then chooses the way to draw; body() is a
 * separate call, which has to come first if the head is to lie on top. Positions are in painter
 * coordinates, with y as the head's centre. Painter settings changed here are restored before
 * returning.
 */
#include "NotePainter.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

using chart::NoteKind;

// Space between a head and the sides of its lane.
constexpr double head_inset = 2;
// A body's width, as a share of the lane.
constexpr double body_share = 0.5;

}  // namespace

NotePainter::NotePainter(const NotefieldStyle& style, double note_height, double shape_size, NoteSprites* sprites)
    : style_(style), note_height_(note_height), shape_size_(shape_size), sprites_(sprites) {}

// Fills the whole rectangle with the border's colour and then the inside over it. A bar 6 high
// with a border of 2 keeps 2 pixels of fill; one 3 high has no valid inside left and shows the
// border's colour alone.
void NotePainter::bar(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
                      double border_width) const {
    painter.fillRect(rect, border);
    const QRectF inside = rect.adjusted(border_width, border_width, -border_width, -border_width);
    if (inside.isValid()) painter.fillRect(inside, fill);
}

void NotePainter::mine(QPainter& painter, const QPointF& centre) const {
    // The smaller of the lane's and the note's limit counts: a lane of 22 and a note height of 6
    // give min(6.6, 5.4) = 5.4. The minimum of 3 keeps mines visible when notes are drawn very
    // flat.
    const double radius = std::max(3.0, std::min(style_.lane_width * 0.3, note_height_ * 0.9));
    const double ring = std::max(1.5, radius * 0.3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(style_.mine_ring, ring));
    painter.setBrush(style_.mine_fill);
    // The pen is centred on the path, so half the ring is taken off and its outer edge lands on
    // `radius`.
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
    painter.restore();
}

HeadLook NotePainter::look(const SceneNote& note) const {
    const QColor colour = rhythm_colour(note.rhythm);
    switch (note.kind) {
    case NoteKind::Lift:
        // On a lift the rhythm's colour goes to the frame, since the fill is taken by the lift's
        // own colour.
        return {style_.lift_fill, colour, 2};
    case NoteKind::Fake: {
        QColor faint = colour;
        faint.setAlpha(96);
        return {faint, style_.fake_border, 1};
    }
    default:
        // Reached by neither lifts nor fakes, so those look the same for both players.
        if (note.player != 0) return {colour, style_.second_player_border, 2};
        return {colour, style_.note_border, 1};
    }
}

void NotePainter::head(QPainter& painter, const SceneNote& note, double lane_left, double y, ColumnShape shape) const {
    const QPointF centre(lane_left + style_.lane_width / 2, y);
    // Mines are handled before the shape is looked at, so they are round in either style.
    if (note.kind == NoteKind::Mine) {
        mine(painter, centre);
        return;
    }
    const HeadLook colours = look(note);
    if (shape.shape == NoteShape::Bar) {
        const double width = style_.lane_width - 2 * head_inset;
        bar(painter, QRectF(lane_left + head_inset, y - note_height_ / 2, width, note_height_), colours.fill,
            colours.frame, colours.frame_width);
        return;
    }
    // Sprites are optional: without them the shape is drawn anew on each call, with the same look
    // and size.
    if (sprites_ != nullptr) {
        sprites_->draw(painter, shape, shape_size_, colours, centre);
    } else {
        draw_shape(painter, shape, shape_size_, colours, centre);
    }
}

void NotePainter::body(QPainter& painter, const SceneNote& note, double lane_left, double y_head, double y_tail,
                       double top, double bottom) const {
    const double width = style_.lane_width * body_share;
    const double left = lane_left + (style_.lane_width - width) / 2;
    // Cuts the body to the part between top and bottom, so that a long hold costs no more than
    // what shows. Nothing is drawn if it lies wholly outside or its tail isn't below its head.
    const double from = std::max(y_head, top);
    const double to = std::min(y_tail, bottom);
    if (to <= from) return;
    const bool roll = note.kind == NoteKind::RollHead;
    painter.fillRect(QRectF(left, from, width, to - from), roll ? style_.roll_body : style_.hold_body);
    if (!roll) return;

    // One corner of the zig-zag every `step` pixels from the head on; only
    // the corners inside the visible part (and one either side) are drawn.
    const double step = std::max(3.0, width / 2);
    // Corners are numbered from the head and not from the visible edge, so the zig-zag moves with
    // its note when the view scrolls. With the head at 100, a step of 10 and 125 to 148 visible,
    // corners 2 to 5 are drawn, at 120 to 150.
    const auto first = static_cast<long long>(std::floor((from - y_head) / step));
    const auto last = static_cast<long long>(std::ceil((to - y_head) / step));
    QPolygonF zigzag;
    zigzag.reserve(static_cast<int>(last - first + 1));
    for (long long corner = first; corner <= last; ++corner) {
        // Even corners lie on the left. Since the numbering starts at the head, a corner keeps its
        // side whichever part is visible.
        const double x = corner % 2 == 0 ? left + 1.5 : left + width - 1.5;
        zigzag << QPointF(x, y_head + static_cast<double>(corner) * step);
    }
    painter.save();
    // The first and last corners may lie beyond the visible part, as 120 and 150 do above; the
    // clip cuts their lines at the body's edge.
    painter.setClipRect(QRectF(left, from, width, to - from), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(style_.roll_zigzag, 1.5));
    painter.drawPolyline(zigzag);
    painter.restore();
}

}  // namespace qel::drawing
