#include "drawing/FiguresTable.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel::drawing {

namespace {

QString count_text(std::int64_t count) { return QString::number(count); }

// One count per player when the chart has a second player.
QString per_player_text(const std::array<std::int64_t, 2>& counts, bool second_player) {
    if (!second_player) return count_text(counts[0]);
    return QStringLiteral("%1 / %2").arg(count_text(counts[0]), count_text(counts[1]));
}

constexpr int text_flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr double column_gap = 12;

}  // namespace

QString length_text(double seconds) {
    const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::vector<FigureRow> figure_rows(const figures::ChartFigures& figures) {
    const bool second = figures.second_player;
    std::vector<FigureRow> rows{
        {QStringLiteral("Notes"), count_text(figures.notes)},
        {second ? QStringLiteral("Jumps (P1 / P2)") : QStringLiteral("Jumps"), per_player_text(figures.jumps, second)},
        {second ? QStringLiteral("Hands (P1 / P2)") : QStringLiteral("Hands"), per_player_text(figures.hands, second)},
        {QStringLiteral("Holds"), count_text(figures.holds)},
        {QStringLiteral("Rolls"), count_text(figures.rolls)},
        {QStringLiteral("Mines"), count_text(figures.mines)},
        {QStringLiteral("Measures"), count_text(figures.measures)},
    };
    if (figures.seconds) rows.push_back({QStringLiteral("Length"), length_text(*figures.seconds)});
    if (figures.peak_nps) {
        rows.push_back(
            {QStringLiteral("Peak density"), QStringLiteral("%1 notes/s").arg(*figures.peak_nps, 0, 'f', 1)});
    }
    const figures::StreamBreakdown& breakdown = figures.breakdown;
    for (const auto& [name, level] : {std::pair{"Breakdown", &breakdown.detailed},
                                      {"Condensed", &breakdown.condensed},
                                      {"Folded", &breakdown.folded},
                                      {"In total", &breakdown.total},
                                      {"Total stream", &breakdown.total_stream},
                                      {"Density marks", &breakdown.density}}) {
        rows.push_back({QString::fromLatin1(name), QString::fromStdString(*level)});
    }
    return rows;
}

FiguresTable::FiguresTable(std::vector<FigureRow> rows) : FiguresTable(std::move(rows), Style{}) {}

FiguresTable::FiguresTable(std::vector<FigureRow> rows, const Style& style) : rows_(std::move(rows)), style_(style) {}

QFont FiguresTable::font() const {
    QFont font;
    font.setPixelSize(static_cast<int>(style_.pixel_size));
    return font;
}

double FiguresTable::name_width() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const FigureRow& row : rows_) widest = std::max(widest, metrics.horizontalAdvance(row.name));
    return std::ceil(widest);
}

double FiguresTable::height(double width) const {
    const QFontMetricsF metrics(font());
    const double value_width = std::max(1.0, width - name_width() - column_gap);
    double total = 0;
    for (const FigureRow& row : rows_) {
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, value_width, 1e6), text_flags, row.value);
        total += std::max(metrics.height(), bounds.height()) + style_.row_spacing;
    }
    return total;
}

double FiguresTable::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const double names = name_width();
    const double value_left = target.left() + names + column_gap;
    const double value_width = std::max(1.0, target.right() - value_left);
    double y = target.top();
    for (const FigureRow& row : rows_) {
        painter.setPen(style_.name);
        painter.drawText(QRectF(target.left(), y, names, metrics.height()), Qt::AlignLeft | Qt::AlignTop, row.name);
        painter.setPen(style_.value);
        QRectF used;
        painter.drawText(QRectF(value_left, y, value_width, 1e6), text_flags, row.value, &used);
        y += std::max(metrics.height(), used.height()) + style_.row_spacing;
    }
    painter.restore();
    return y - target.top();
}

}  // namespace qel::drawing
