#include "drawing/NotefieldPainter.h"

#include "FootMarkPainter.h"
#include "NotePainter.h"
#include "NoteSprites.h"
#include "TimingMarks.h"

#include <QFont>
#include <QLineF>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel::drawing {

namespace {

// The smallest power of two n such that n * unit_pixels >= wanted_pixels, so
// lines and numbers never crowd when zoomed out.
long long spacing(double unit_pixels, double wanted_pixels) {
    long long every = 1;
    while (every < (1LL << 40) && static_cast<double>(every) * unit_pixels < wanted_pixels) every *= 2;
    return every;
}

// Every line_every-th measure line is drawn and every number_every-th measure
// numbered (both powers of two, so numbered lines are drawn lines).
struct MeasureSpacing {
    long long line_every;
    long long number_every;
};

constexpr double min_beat_line_gap = 6;  // pixels between beat lines, or none are drawn
constexpr double min_measure_line_gap = 4;
// Beyond this many beats a double no longer counts single beats: nothing
// there is drawn.
constexpr double max_beat = 1e15;
constexpr double head_inset = 3;  // between a shaped head and the sides of its lane

MeasureSpacing measure_spacing(const NotefieldStyle& style, double pixels_per_beat) {
    const double measure_pixels = 4 * pixels_per_beat;
    const long long line_every = spacing(measure_pixels, min_measure_line_gap);
    return {line_every, std::max(line_every, spacing(measure_pixels, style.number_pixel_size + 4))};
}

}  // namespace

NotefieldPainter::NotefieldPainter(const ChartScene& scene, const NotefieldStyle& style,
                                   const figures::ChartTiming* timing)
    : scene_(scene),
      style_(style),
      timing_marks_(timing != nullptr ? std::make_unique<const TimingMarks>(*timing) : nullptr),
      sprites_(std::make_unique<NoteSprites>()),
      foot_mark_painter_(std::make_unique<FootMarkPainter>(style)) {}

NotefieldPainter::~NotefieldPainter() = default;
NotefieldPainter::NotefieldPainter(NotefieldPainter&&) noexcept = default;

double NotefieldPainter::lanes_left() const { return style_.number_margin + (timing_marks_ ? style_.ruler_margin : 0); }

double NotefieldPainter::lanes_right() const {
    const double gap = scene_.second_pad_column() > 0 ? style_.pad_gap : 0;
    return lanes_left() + scene_.columns() * style_.lane_width + gap;
}

double NotefieldPainter::width() const { return lanes_right() + (timing_marks_ ? style_.timing_margin : 0); }

double NotefieldPainter::lane_left(int column) const {
    const int pad = scene_.second_pad_column();
    const double gap = pad > 0 && column >= pad ? style_.pad_gap : 0;
    return lanes_left() + column * style_.lane_width + gap;
}

int NotefieldPainter::column_at(double x) const {
    const int pad = scene_.second_pad_column();
    const bool second_pad = pad > 0 && x >= lane_left(pad);
    const double offset = x - lane_left(second_pad ? pad : 0);
    if (offset < 0) return -1;
    const auto column = (second_pad ? pad : 0) + static_cast<long long>(std::floor(offset / style_.lane_width));
    if (pad > 0 && !second_pad && column >= pad) return -1;  // the gap between the pads
    return column < scene_.columns() ? static_cast<int>(column) : -1;
}

double NotefieldPainter::note_height(double pixels_per_beat) const {
    return std::clamp(pixels_per_beat / 4 * 0.75, 3.0, std::max(3.0, style_.lane_width * 0.4));
}

double NotefieldPainter::shape_size(double pixels_per_beat) const {
    return std::clamp(pixels_per_beat * 0.42, 7.0, std::max(7.0, style_.lane_width - 2 * head_inset));
}

double NotefieldPainter::head_height(double pixels_per_beat) const {
    return scene_.pad_layout().has_shapes() ? shape_size(pixels_per_beat) : note_height(pixels_per_beat);
}

void NotefieldPainter::paint(QPainter& painter, const QRectF& target, const NotefieldView& view) const {
    if (!(view.pixels_per_beat > 0) || target.isEmpty()) return;
    // The beats inside the target that the view lets through.
    const double from = std::max(view.beat_at(target.top(), target.top()), view.from_beat);
    const double to = std::min(view.beat_at(target.top(), target.bottom()), view.to_beat);

    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(target, style_.background);
    paint_lanes(painter, target);
    if (to > from && std::abs(from) < max_beat && std::abs(to) < max_beat) {
        paint_lines(painter, target, view, from, to);
        if (timing_marks_) paint_timing_marks(painter, target, view, from, to);
        paint_notes(painter, target, view, from, to);
        if (foot_marks_) paint_foot_marks(painter, target, view, from, to);
        if (timing_marks_) paint_time_ruler(painter, target, view, from, to);
    }
    painter.restore();
}

void NotefieldPainter::paint_lanes(QPainter& painter, const QRectF& area) const {
    // Only the lanes that start inside the target: a chart may claim far
    // more columns than any target shows.
    const double room = std::max(0.0, area.width() - lanes_left());
    const int shown = static_cast<int>(std::min<double>(scene_.columns(), std::ceil(room / style_.lane_width) + 1));
    for (int column = 0; column < shown; ++column) {
        const QRectF lane(area.left() + lane_left(column), area.top(), style_.lane_width, area.height());
        painter.fillRect(lane, column % 2 == 0 ? style_.lane_even : style_.lane_odd);
    }
    const int pad = scene_.second_pad_column();
    if (pad > 0) {
        const double middle = area.left() + lane_left(pad) - style_.pad_gap / 2;
        painter.fillRect(QRectF(middle - 1, area.top(), 2, area.height()), style_.pad_divider);
    }
}

void NotefieldPainter::paint_lines(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                                   double to) const {
    const double left = target.left() + lane_left(0);
    const double right = target.left() + lanes_right();

    if (view.pixels_per_beat >= min_beat_line_gap) {
        QVarLengthArray<QLineF, 256> beats;
        for (auto beat = static_cast<long long>(std::ceil(from)); static_cast<double>(beat) < to; ++beat) {
            if (beat % 4 == 0) continue;
            const double y = view.y_of(target.top(), static_cast<double>(beat));
            beats.append(QLineF(left, y, right, y));
        }
        painter.setPen(QPen(style_.beat_line, 1));
        painter.drawLines(beats.constData(), static_cast<int>(beats.size()));
    }

    // The line at `to` closes the last measure of a bounded view.
    const auto [line_every, number_every] = measure_spacing(style_, view.pixels_per_beat);
    const auto first_measure = static_cast<long long>(std::ceil(from / 4));
    const long long first = (first_measure + line_every - 1) / line_every * line_every;
    QVarLengthArray<QLineF, 256> measures;
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(style_.number_pixel_size));
    painter.setFont(font);
    painter.setPen(style_.number_text);
    for (long long measure = first; static_cast<double>(measure) * 4 <= to; measure += line_every) {
        const double y = view.y_of(target.top(), static_cast<double>(measure) * 4);
        measures.append(QLineF(left, y, right, y));
        if (measure % number_every != 0 || static_cast<double>(measure) * 4 >= to) continue;
        // Below its line, so that the first measure's number stays inside.
        const QRectF box(target.left(), y, lanes_left() - 5, style_.number_pixel_size * 1.5);
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::number(measure));
    }
    painter.setPen(QPen(style_.measure_line, 1));
    painter.drawLines(measures.constData(), static_cast<int>(measures.size()));
}

void NotefieldPainter::paint_notes(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                                   double to) const {
    const NotePainter notes(style_, note_height(view.pixels_per_beat), shape_size(view.pixels_per_beat),
                            sprites_.get());
    // Heads reach half their height (mines a little more) beyond their beat.
    const double reach = head_height(view.pixels_per_beat) / view.pixels_per_beat;
    const double top = view.y_of(target.top(), from);
    const double bottom = view.y_of(target.top(), to);

    scene_.for_each_body_between(from, to, [&](const SceneNote& note) {
        notes.body(painter, note, target.left() + lane_left(note.column), view.y_of(target.top(), note.beat),
                   view.y_of(target.top(), note.tail), top, bottom);
    });
    const double first = std::max(from - reach, view.from_beat);
    const double last = std::min(to + reach, view.to_beat);
    const PadLayout& layout = scene_.pad_layout();
    for (const SceneNote& note : scene_.notes_between(first, last)) {
        notes.head(painter, note, target.left() + lane_left(note.column), view.y_of(target.top(), note.beat),
                   layout.shape(note.column));
    }
}

void NotefieldPainter::paint_foot_marks(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                                        double to) const {
    const double head = head_height(view.pixels_per_beat);
    const double size = FootMarkPainter::badge_size(head);
    // At the lower right of the lane, the badge's bottom level with the
    // head's; centred on the head when the head is lower than the badge.
    const double below = std::max(0.0, (head - size) / 2);
    const double reach = (size / 2 + below) / view.pixels_per_beat;
    const double first = std::max(from - reach, view.from_beat);
    const double last = std::min(to + reach, view.to_beat);
    for (const FootMark& mark : foot_marks_->between(first, last)) {
        if (mark.column >= scene_.columns()) continue;
        const double right = target.left() + lane_left(mark.column) + style_.lane_width;
        foot_mark_painter_->draw(painter, mark.part, size,
                                 QPointF(right - size / 2 - 1, view.y_of(target.top(), mark.beat) + below));
    }
}

void NotefieldPainter::paint_timing_marks(QPainter& painter, const QRectF& target, const NotefieldView& view,
                                          double from, double to) const {
    const double lanes = target.left() + lane_left(0);
    const double margin = target.left() + lanes_right();
    const double text_height = style_.timing_pixel_size * 1.3;
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(style_.timing_pixel_size));
    painter.setFont(font);
    // A label goes below its mark's line; one that would cover the label
    // before it moves down below that one when the two are close, and is
    // left out when they are not (many changes in a short stretch).
    double free_from = -std::numeric_limits<double>::infinity();
    // Labels start above `from`, so that one whose mark is just above the
    // target still shows its text.
    for (const TimingMark& mark : timing_marks_->between(from - text_height / view.pixels_per_beat, to)) {
        const QColor& colour = mark.kind == TimingMark::Kind::Bpm ? style_.bpm_mark : style_.stop_mark;
        const double y = view.y_of(target.top(), mark.beat);
        QColor across = colour;
        across.setAlpha(120);
        painter.fillRect(QRectF(lanes, y, margin - lanes, 1), across);
        painter.fillRect(QRectF(margin, y, style_.timing_margin, 2), colour);
        const double text_top = std::max(y + 2, free_from);
        if (text_top - y > 2 * text_height) continue;
        painter.setPen(colour);
        painter.drawText(QRectF(margin + 3, text_top, style_.timing_margin - 3, text_height),
                         Qt::AlignLeft | Qt::AlignTop, mark.text);
        free_from = text_top + text_height;
    }
}

void NotefieldPainter::paint_time_ruler(QPainter& painter, const QRectF& target, const NotefieldView& view, double from,
                                        double to) const {
    // Below the numbers of the numbered measures that leave room for a
    // second line (a power of two of them, so numbered measures still).
    const double measure_pixels = 4 * view.pixels_per_beat;
    const double line_height = style_.number_pixel_size * 1.2;
    const long long every = std::max(measure_spacing(style_, view.pixels_per_beat).number_every,
                                     spacing(measure_pixels, line_height + style_.timing_pixel_size + 4));
    const long long first = (static_cast<long long>(std::ceil(from / 4)) + every - 1) / every * every;
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(style_.timing_pixel_size));
    painter.setFont(font);
    painter.setPen(style_.ruler_text);
    for (long long measure = first; static_cast<double>(measure) * 4 < to; measure += every) {
        const double y = view.y_of(target.top(), static_cast<double>(measure) * 4) + line_height;
        const QRectF box(target.left(), y, lanes_left() - 5, style_.timing_pixel_size * 1.5);
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, timing_marks_->time_text(measure));
    }
}

}  // namespace qel::drawing
