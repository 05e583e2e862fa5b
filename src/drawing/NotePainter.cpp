/*
 * Draws the parts of a single note at pixel positions the caller has worked out. head picks
 * colours by kind, rhythm and player and passes the shape to bar or mine; body draws the stretch
 * of a hold or roll, cut to the visible part. Where a method changes the painter's state it saves
 * and restores it, so notes can be drawn one after another in any order of kinds.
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

// The style is kept by reference and must outlive the painter.
NotePainter::NotePainter(const NotefieldStyle& style, double note_height) : style_(style), note_height_(note_height) {}

void NotePainter::bar(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
                      double border_width) const {
    // The border is the full rectangle with the inside painted over it. If the border leaves no
    // inside, only its colour shows: a lift 3 pixels high with a border of 2 has none.
    painter.fillRect(rect, border);
    const QRectF inside = rect.adjusted(border_width, border_width, -border_width, -border_width);
    if (inside.isValid()) painter.fillRect(inside, fill);
}

void NotePainter::mine(QPainter& painter, const QPointF& centre) const {
    // Limited by both the lane and the note height: a lane of 64 and notes of 24 give min(19.2,
    // 21.6) = 19.2. The lower limits keep disc and ring visible when zoomed out.
    const double radius = std::max(3.0, std::min(style_.lane_width * 0.3, note_height_ * 0.9));
    const double ring = std::max(1.5, radius * 0.3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(style_.mine_ring, ring));
    painter.setBrush(style_.mine_fill);
    // The pen is centred on the outline, so half the ring's width is taken off to make its outer
    // edge end at `radius`.
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
    painter.restore();
}

void NotePainter::head(QPainter& painter, const SceneNote& note, double lane_left, double y) const {
    const double width = style_.lane_width - 2 * head_inset;
    const QRectF rect(lane_left + head_inset, y - note_height_ / 2, width, note_height_);
    const QColor colour = rhythm_colour(note.rhythm);
    const bool second = note.player != 0;
    const QColor frame = second ? style_.second_player_border : style_.note_border;
    const double frame_width = second ? 2 : 1;
    switch (note.kind) {
    case NoteKind::Mine:
        mine(painter, rect.center());
        break;
    case NoteKind::Lift:
        bar(painter, rect, style_.lift_fill, colour, 2);
        break;
    case NoteKind::Fake: {
        QColor faint = colour;
        // Partly transparent, so the rhythm's colour mixes with the border colour that bar has
        // already laid beneath it.
        faint.setAlpha(96);
        bar(painter, rect, faint, style_.fake_border, 1);
        break;
    }
    default:
        bar(painter, rect, colour, frame, frame_width);
        break;
    }
}

void NotePainter::body(QPainter& painter, const SceneNote& note, double lane_left, double y_head, double y_tail,
                       double top, double bottom) const {
    const double width = style_.lane_width * body_share;
    const double left = lane_left + (style_.lane_width - width) / 2;
    const double from = std::max(y_head, top);
    const double to = std::min(y_tail, bottom);
    // Nothing of the body lies in the visible part, or its tail is not below its head.
    if (to <= from) return;
    const bool roll = note.kind == NoteKind::RollHead;
    painter.fillRect(QRectF(left, from, width, to - from), roll ? style_.roll_body : style_.hold_body);
    if (!roll) return;

    // One corner of the zig-zag every `step` pixels from the head on; only
    // the corners inside the visible part (and one either side) are drawn.
    const double step = std::max(3.0, width / 2);
    // Corners are counted from the head: with the head at 100, the visible part from 150 to 200
    // and a step of 16, corners 3 to 7 are drawn, at 148 to 212. The clip below cuts off what
    // sticks out.
    const auto first = static_cast<long long>(std::floor((from - y_head) / step));
    const auto last = static_cast<long long>(std::ceil((to - y_head) / step));
    QPolygonF zigzag;
    zigzag.reserve(static_cast<int>(last - first + 1));
    for (long long corner = first; corner <= last; ++corner) {
        // The side follows from whether the corner's number is even, so a corner keeps its side
        // however much of the body is visible.
        const double x = corner % 2 == 0 ? left + 1.5 : left + width - 1.5;
        zigzag << QPointF(x, y_head + static_cast<double>(corner) * step);
    }
    painter.save();
    painter.setClipRect(QRectF(left, from, width, to - from), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(style_.roll_zigzag, 1.5));
    painter.drawPolyline(zigzag);
    painter.restore();
}

}  // namespace qel::drawing
