/*
 * Draws the differences between two charts over a notefield: bars at the left margin for differing
 * measures, and coloured frames around or in place of notes. The head height, lane positions and
 * colours come from the NotefieldPainter, and the NotefieldView turns beats into pixels, so the
 * marks line up with a notefield painted with the same target and view. paint() checks the view,
 * sets the clip and then runs the measure pass and three note passes. paint_key() works from a
 * style alone and explains the four colours.
 */
#include "drawing/DiffMarkPainter.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <cmath>

namespace qel::drawing {

namespace {

constexpr double mark_width = 2;  // the frames' and outlines' lines
constexpr double frame_reach = 3;  // how far a frame stands out around its head
constexpr double margin_bar_left = 1;  // from the notefield's left edge
constexpr double margin_bar_width = 5;
constexpr double key_row_height = 22;
constexpr double key_sample_width = 22;
constexpr double key_text_pixel_size = 12;
const QColor key_text_colour{200, 200, 210};

// A rectangle drawn as four filled edges, without antialiasing, so that its
// pixels are exactly its colour.
void frame(QPainter& painter, const QRectF& rect, const QColor& colour) {
    // The edges lie inside the rectangle, so its outer size is what the caller passes: a frame 20
    // wide leaves 16 clear between its sides.
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), mark_width), colour);
    painter.fillRect(QRectF(rect.left(), rect.bottom() - mark_width, rect.width(), mark_width), colour);
    painter.fillRect(QRectF(rect.left(), rect.top(), mark_width, rect.height()), colour);
    painter.fillRect(QRectF(rect.right() - mark_width, rect.top(), mark_width, rect.height()), colour);
}

}  // namespace

DiffMarkPainter::DiffMarkPainter(const DiffMarks& marks, const NotefieldPainter& notefield)
    : marks_(marks), notefield_(notefield) {}

void DiffMarkPainter::paint(QPainter& painter, const QRectF& target, const NotefieldView& view) const {
    // Written as a negated comparison so that a NaN scale is turned away as well as zero and
    // negative ones. paint_notes() divides by this scale and relies on the check.
    if (!(view.pixels_per_beat > 0) || target.isEmpty()) return;
    painter.save();
    // Intersecting keeps any clip the caller has set. Frames of notes just beyond the view's ends
    // are cut off here.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const NotefieldStyle& style = notefield_.style();
    // Later passes cover earlier ones where marks meet, so an added note's frame stays whole over
    // the outline of a removed note on the same spot.
    paint_measures(painter, target, view);
    paint_notes(painter, marks_.removed, style.diff_removed, true, target, view);
    paint_notes(painter, marks_.changed, style.diff_changed, false, target, view);
    paint_notes(painter, marks_.added, style.diff_added, false, target, view);
    painter.restore();
}

void DiffMarkPainter::paint_measures(QPainter& painter, const QRectF& target, const NotefieldView& view) const {
    // The range drawn is the overlap of what the target can show and what the view allows, so a
    // bar never runs past the view's first or last beat.
    const double from = std::max(view.beat_at(target.top(), target.top()), view.from_beat);
    const double to = std::min(view.beat_at(target.top(), target.bottom()), view.to_beat);
    // A measure is four beats here. With from = 6 and to = 13 the search starts at measure 1 and
    // the loop ends before measure 4, whose start at beat 16 is past the end. The binary search
    // needs marks_.measures in ascending order. A negative start counts as measure 0.
    const auto first = std::lower_bound(marks_.measures.begin(), marks_.measures.end(),
                                        static_cast<std::int64_t>(std::max(0.0, std::floor(from / 4))));
    for (auto measure = first; measure != marks_.measures.end() && static_cast<double>(*measure) * 4 < to; ++measure) {
        // Measures cut by the range get a shortened bar: with from = 6, measure 1 is drawn from
        // beat 6 to beat 8.
        const double top = view.y_of(target.top(), std::max(from, static_cast<double>(*measure) * 4));
        const double bottom = view.y_of(target.top(), std::min(to, static_cast<double>(*measure + 1) * 4));
        painter.fillRect(QRectF(target.left() + margin_bar_left, top, margin_bar_width, bottom - top),
                         notefield_.style().diff_measure);
    }
}

void DiffMarkPainter::paint_notes(QPainter& painter, const ChartScene& notes, const QColor& colour, bool outline,
                                  const QRectF& target, const NotefieldView& view) const {
    const NotefieldStyle& style = notefield_.style();
    const double height = notefield_.head_height(view.pixels_per_beat);
    // The height of a whole frame, in beats. Widening the query by it also finds notes whose beat
    // is outside the view but whose frame still reaches in. A head 14 high gives 14 + 6 = 20
    // pixels, which is half a beat at 40 pixels per beat.
    const double reach = (height + 2 * frame_reach) / view.pixels_per_beat;
    for (const SceneNote& note : notes.notes_between(view.from_beat - reach, view.to_beat + reach)) {
        const double left = target.left() + notefield_.lane_left(note.column);
        const double y = view.y_of(target.top(), note.beat);
        if (outline) {
            // Where the note was: its head's outline, and its body's when it had one.
            frame(painter, QRectF(left + 2, y - height / 2, style.lane_width - 4, height), colour);
            if (note.has_body()) {
                const double body_width = style.lane_width / 2;
                // The body's outline starts at the head's lower edge, not at the note's beat, so
                // the two outlines meet without crossing. A tail nearer than half a head would
                // give a negative height, which is held at zero: 5 - 7 becomes 0.
                const double tail = view.y_of(target.top(), note.tail);
                frame(painter,
                      QRectF(left + (style.lane_width - body_width) / 2, y + height / 2, body_width,
                             std::max(0.0, tail - y - height / 2)),
                      colour);
            }
        } else {
            // This frame stands outside the head, so the note beneath stays visible: a head 14
            // high gets a frame 20 high, across the full lane.
            frame(painter, QRectF(left, y - height / 2 - frame_reach, style.lane_width, height + 2 * frame_reach),
                  colour);
        }
    }
}

// The 4 is the number of entries in paint_key() and has to change with it; it gives 88 pixels now.
double DiffMarkPainter::key_height() { return 4 * key_row_height; }

void DiffMarkPainter::paint_key(QPainter& painter, const QRectF& target, const NotefieldStyle& style) {
    struct Entry {
        const char* name;
        QColor colour;
    };
    // The order matters: the last entry is drawn as a margin bar and the ones before it as frames,
    // so a new note mark belongs before the measure entry.
    const std::array<Entry, 4> entries{{{"removed (only in A)", style.diff_removed},
                                        {"added (only in B)", style.diff_added},
                                        {"changed (kind or length)", style.diff_changed},
                                        {"measure that differs", style.diff_measure}}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(key_text_pixel_size));
    painter.setFont(font);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const double top = target.top() + static_cast<double>(index) * key_row_height;
        const double middle = top + key_row_height / 2;
        const QColor& colour = entries[index].colour;
        if (index + 1 == entries.size()) {
            // Uses the margin bar's real width, so the sample looks like the mark beside the
            // notefield.
            painter.fillRect(QRectF(target.left() + 2, top + 3, margin_bar_width, key_row_height - 6), colour);
        } else {
            frame(painter, QRectF(target.left(), middle - 6, key_sample_width, 12), colour);
        }
        painter.setPen(key_text_colour);
        painter.drawText(
            QRectF(target.left() + key_sample_width + 6, top, target.width() - key_sample_width - 6, key_row_height),
            Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(entries[index].name));
    }
    painter.restore();
}

}  // namespace qel::drawing
