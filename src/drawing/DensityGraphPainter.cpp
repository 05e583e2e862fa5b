/*
 * Draws the density of a chart as one bar per measure, scaled to the densest, and maps between
 * horizontal positions, measures and beats. Bars show notes per second when there is such a figure
 * for each measure, else notes per measure; painting, labels and texts all make that choice
 * through per_second. The horizontal scale runs linearly over four beats a measure across the full
 * target width, so painting and pointing agree only when given the same target. The pointer is a
 * separate layer, to be painted after the graph.
 */
#include "drawing/DensityGraphPainter.h"

#include "drawing/FiguresTable.h"
#include "figures/ChartFigures.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace qel::drawing {

namespace {

// Room at the top of the graph for its label.
double label_room(const DensityGraphStyle& style) { return style.label_pixel_size + 6; }

// A rate keeps one decimal, 7.26 becoming "7.3", while a count of notes is shown whole.
QString number_text(double value, bool per_second) {
    return per_second ? QString::number(value, 'f', 1) : QString::number(static_cast<long long>(std::lround(value)));
}

}  // namespace

DensityGraphPainter::DensityGraphPainter(const figures::ChartFigures& figures, const DensityGraphStyle& style)
    : figures_(figures), style_(style) {}

bool DensityGraphPainter::per_second() const {
    // The sizes must match because both lists are indexed by the same measure; otherwise the
    // counts are used throughout.
    return !figures_.notes_per_second.empty() && figures_.notes_per_second.size() == figures_.notes_per_measure.size();
}

// `measure` must be a valid index, as nothing here checks it.
double DensityGraphPainter::value(int measure) const {
    const auto index = static_cast<std::size_t>(measure);
    return per_second() ? figures_.notes_per_second[index] : figures_.notes_per_measure[index];
}

bool DensityGraphPainter::is_stream(int measure) const {
    // Judged by the count of notes even when the bars show notes per second, so a stream's colour
    // does not depend on the tempo.
    return figures_.notes_per_measure[static_cast<std::size_t>(measure)] >= figures::stream_measure_notes;
}

void DensityGraphPainter::paint(QPainter& painter, const QRectF& target,
                                std::optional<std::pair<double, double>> visible_beats) const {
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // Without antialiasing the edges of narrow bars stay sharp instead of blending into their
    // neighbours.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(target, style_.background);

    const int measures = static_cast<int>(figures_.notes_per_measure.size());
    double most = 0;
    for (int measure = 0; measure < measures; ++measure) most = std::max(most, value(measure));
    const QRectF plot = target.adjusted(0, label_room(style_), 0, 0);
    // The bars divide by the peak and by the number of measures. A peak above zero rules out zero
    // for both.
    if (most > 0) paint_bars(painter, plot, most);

    if (visible_beats && measures > 0) {
        const double left = x_of_beat(target, visible_beats->first);
        // At least one pixel wide, so a short visible range still shows on a long chart. It is
        // painted over the bars, and the label over both.
        const double right = std::max(left + 1, x_of_beat(target, visible_beats->second));
        painter.fillRect(QRectF(left, target.top(), right - left, target.height()), style_.visible_range);
    }

    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(style_.label_pixel_size));
    painter.setFont(font);
    painter.setPen(style_.label);
    const QString unit = per_second() ? QStringLiteral("notes per second") : QStringLiteral("notes per measure");
    // A chart that has measures but no notes in them still gets its unit, with "most 0".
    const QString label = measures == 0 ? QStringLiteral("no notes")
                                        : QStringLiteral("%1, most %2").arg(unit, number_text(most, per_second()));
    painter.drawText(target.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, label);
    painter.restore();
}

void DensityGraphPainter::paint_bars(QPainter& painter, const QRectF& plot, double most) const {
    const int measures = static_cast<int>(figures_.notes_per_measure.size());
    const double per_measure = plot.width() / measures;
    const auto bar = [&](double left, double right, double highest, bool stream) {
        // The peak measure fills the plot's height; with a peak of 16, a measure of 4 reaches a
        // quarter of it.
        const double height = plot.height() * highest / most;
        painter.fillRect(QRectF(left, plot.bottom() - height, right - left, height),
                         stream ? style_.stream_bar : style_.bar);
    };
    if (per_measure >= 1) {
        // A gap between bars when there is room for one.
        const double gap = per_measure >= 4 ? 1 : 0;
        for (int measure = 0; measure < measures; ++measure) {
            const double left = plot.left() + measure * per_measure;
            bar(left, left + per_measure - gap, value(measure), is_stream(measure));
        }
        return;
    }
    // More measures than pixels: one bar per pixel column, the densest of
    // the measures it covers.
    const int pixels = static_cast<int>(std::ceil(plot.width()));
    int measure = 0;
    for (int pixel = 0; pixel < pixels && measure < measures; ++pixel) {
        // With 1000 measures on 300 pixels a measure is 0.3 wide: the first pixel ends at ceil(1 /
        // 0.3) = 4 and covers measures 0 to 3, the second ends at 7 and covers 4 to 6. `measure`
        // carries on between pixels, so none is counted twice.
        const int end = std::min(measures, static_cast<int>(std::ceil((pixel + 1) / per_measure)));
        double highest = 0;
        bool stream = false;
        for (; measure < end; ++measure) {
            highest = std::max(highest, value(measure));
            // One stream measure colours the whole bar, even if another measure gives it its
            // height.
            stream = stream || is_stream(measure);
        }
        bar(plot.left() + pixel, plot.left() + pixel + 1, highest, stream);
    }
}

// Describes a measure, numbered from 0, with its starting time if timing is given. The rate needs
// both timing and per-second figures; otherwise the text ends with the count. The -1 that
// measure_at may return must not be passed in, since it would index far outside the lists.
QString DensityGraphPainter::measure_text(int measure, const figures::ChartTiming* timing) const {
    const auto index = static_cast<std::size_t>(measure);
    QString text = QStringLiteral("Measure %1").arg(measure);
    if (timing)
        text += QStringLiteral(", ") + length_text(timing->seconds_at(chart::Rational(4 * std::int64_t{measure})));
    if (timing && per_second())
        return text + QStringLiteral(", %1 notes per second").arg(figures_.notes_per_second[index], 0, 'f', 1);
    const int notes = figures_.notes_per_measure[index];
    return text + (notes == 1 ? QStringLiteral(", 1 note") : QStringLiteral(", %1 notes").arg(notes));
}

void DensityGraphPainter::paint_pointer(QPainter& painter, const QRectF& target, int measure,
                                        const QString& text) const {
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    const double left = x_of_beat(target, 4.0 * measure);
    // Widened to a pixel where measures are narrower than that, so the pointer does not vanish.
    const double right = std::max(left + 1, x_of_beat(target, 4.0 * measure + 4));
    const double top = target.top() + label_room(style_);
    painter.fillRect(QRectF(left, top, right - left, target.bottom() - top), style_.pointer);

    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(style_.label_pixel_size));
    painter.setFont(font);
    // On the background, so that it stays legible over the graph's own label.
    const double width = std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 8;
    const QRectF box(target.right() - width, target.top(), width, label_room(style_));
    painter.fillRect(box, style_.background);
    painter.setPen(style_.label);
    painter.drawText(box.adjusted(4, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, text);
    painter.restore();
}

int DensityGraphPainter::measure_at(const QRectF& target, double x) const {
    const int measures = static_cast<int>(figures_.notes_per_measure.size());
    // -1 means there is no measure to point at, and also avoids dividing by a zero width.
    if (measures == 0 || target.width() <= 0) return -1;
    const auto measure = static_cast<int>(std::floor((x - target.left()) / target.width() * measures));
    // A position on the right edge would give the number of measures itself, one too many, so it
    // counts as the last. On a width of 400 with 100 measures, 130 from the left is 32.5, measure
    // 32.
    return std::clamp(measure, 0, measures - 1);
}

double DensityGraphPainter::beat_at(const QRectF& target, double x) const {
    const double beats = 4.0 * static_cast<double>(figures_.notes_per_measure.size());
    if (target.width() <= 0) return 0;
    // Unlike a measure, a beat may be the very end: 100 measures run from 0 to 400, and 50 from
    // the left on a width of 200 is beat 100.
    return std::clamp((x - target.left()) / target.width() * beats, 0.0, beats);
}

// The reverse of beat_at, but not limited: a beat past the end lies outside the target, where the
// painting methods' clipping cuts it off. Without measures every beat falls on the left edge.
double DensityGraphPainter::x_of_beat(const QRectF& target, double beat) const {
    const double beats = 4.0 * static_cast<double>(figures_.notes_per_measure.size());
    return beats > 0 ? target.left() + beat / beats * target.width() : target.left();
}

}  // namespace qel::drawing
