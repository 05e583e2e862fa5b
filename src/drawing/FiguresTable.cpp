/*
 * Builds the rows of a chart's figures and lays them out as a table of two columns, names on the
 * left and wrapped values on the right. figure_rows() turns the numbers into text once, and
 * FiguresTable then works on those strings alone. height() and paint() use the same font, column
 * widths and value_height(), so the space asked for beforehand matches the space used. A change to
 * the layout in one of them has to be made in the other.
 */
#include "drawing/FiguresTable.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace qel::drawing {

namespace {

QString count_text(std::int64_t count) { return QString::number(count); }

// One count per player when the chart has a second player.
QString per_player_text(const std::array<std::int64_t, 2>& counts, bool second_player) {
    if (!second_player) return count_text(counts[0]);
    return QStringLiteral("%1 / %2").arg(count_text(counts[0]), count_text(counts[1]));
}

// One value per player of a placement, "2" or "2 / 0".
QString per_player_text(const footplacement::ChartPlacement& placement,
                        const std::function<QString(const footplacement::PlayerPlacement&)>& value) {
    // With a single player there is nothing to join, so the text has no slash; without players it
    // is empty, a case add_placement_rows() handles before it gets here.
    QStringList values;
    for (const footplacement::PlayerPlacement& player : placement.players) values << value(player);
    return values.join(QStringLiteral(" / "));
}

void add_placement_rows(std::vector<FigureRow>& rows, const footplacement::ChartPlacement& placement) {
    // Without placed players there are no counts to show, so one row with the reason takes the
    // place of the whole group.
    if (placement.players.empty()) {
        QString reason = QString::fromStdString(placement.none_reason);
        // The row's name already says what the reason is about, so the same words are cut from its
        // start. The anchor leaves them alone further on in the text.
        reason.remove(QRegularExpression(QStringLiteral("^foot placement: ")));
        rows.push_back({QStringLiteral("Foot placement"), reason});
        return;
    }
    using footplacement::PlayerPlacement;
    using Counts = footplacement::TechCounts;
    // Follows the number of placed players, not the chart's second_player flag that figure_rows()
    // uses for jumps and hands.
    const QString players = placement.players.size() > 1 ? QStringLiteral(" (P1 / P2)") : QString();
    const auto add = [&](const char* name, const std::function<QString(const PlayerPlacement&)>& value) {
        rows.push_back({QString::fromLatin1(name) + players, per_player_text(placement, value)});
    };
    // Pairs a row's name with a pointer to the counter it shows, so a new counter needs just one
    // more pair. The rows appear in the order of this list.
    for (const auto& [name, member] : {std::pair{"Crossovers", &Counts::crossovers},
                                       {"Footswitches", &Counts::footswitches},
                                       {"Sideswitches", &Counts::sideswitches},
                                       {"Jacks", &Counts::jacks},
                                       {"Doublesteps", &Counts::doublesteps},
                                       {"Brackets", &Counts::brackets},
                                       {"Holdswitches", &Counts::holdswitches}}) {
        // Copies the member pointer into the function under its own name, so that it doesn't refer
        // to the loop's variable.
        add(name, [member = member](const PlayerPlacement& p) { return count_text(p.counts.*member); });
    }
    // Candles are counted per foot, so they can't go through the list above. Two players read as
    // "3 left, 1 right / 0 left, 2 right".
    add("Candles", [](const PlayerPlacement& p) {
        return QStringLiteral("%1 left, %2 right").arg(p.counts.candles[0]).arg(p.counts.candles[1]);
    });
    // These members are lists of beats, not counters, so the row shows how many beats the list
    // holds.
    for (const auto& [name, member] : {std::pair{"Unmarked doublesteps", &PlayerPlacement::unmarked_doublestep_beats},
                                       {"Missed footswitches", &PlayerPlacement::missed_footswitch_beats},
                                       {"Ambiguous", &PlayerPlacement::ambiguous_beats},
                                       {"Impossible rows", &PlayerPlacement::impossible_beats}}) {
        add(name, [member = member](const PlayerPlacement& p) {
            return count_text(static_cast<std::int64_t>((p.*member).size()));
        });
    }
}

constexpr double column_gap = 12;

// Values wrap between words, and anywhere where a word is wider than the
// column (a breakdown such as "20-30-10-..." has no break between words).
QTextOption value_option() {
    // Shared by value_height() and paint(): with different options the text could wrap otherwise
    // than it was measured, and rows would overlap or leave gaps.
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

double value_height(const QFont& font, const QString& text, double width) {
    QTextLayout layout(text, font);
    layout.setTextOption(value_option());
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read and the next line is made, because it
        // decides how much of the text this line takes.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

QString length_text(double seconds) {
    // Rounds before splitting, so 59.6 seconds become "1:00" and not "0:60". Minutes are not split
    // into hours: 3725 seconds give "62:05". Negative lengths show as "0:00".
    const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::vector<FigureRow> figure_rows(const figures::ChartFigures& figures,
                                   const footplacement::ChartPlacement* placement) {
    // Decides both the name and the value of the jumps and hands rows, so that the "(P1 / P2)" in
    // a name goes with two numbers in its value.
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
    // The length and the peak density are optional; a missing one leaves its row out and shows no
    // zero.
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
    // The placement rows come last, and a null placement adds none, not even a reason.
    if (placement) add_placement_rows(rows, *placement);
    return rows;
}

FiguresTable::FiguresTable(std::vector<FigureRow> rows) : FiguresTable(std::move(rows), Style{}) {}

FiguresTable::FiguresTable(std::vector<FigureRow> rows, const Style& style) : rows_(std::move(rows)), style_(style) {}

QFont FiguresTable::font() const {
    QFont font;
    font.setPixelSize(static_cast<int>(style_.pixel_size));
    return font;
}

// Measures the widest name over the whole table, so that the values share one left edge. Rounding
// up keeps a fraction of a pixel from cutting the last letter.
double FiguresTable::name_width() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const FigureRow& row : rows_) widest = std::max(widest, metrics.horizontalAdvance(row.name));
    return std::ceil(widest);
}

double FiguresTable::height(double width) const {
    const QFontMetricsF metrics(font());
    // With 300 pixels and names 90 wide, the values get 300 - 90 - 12 = 198. The floor of 1 keeps
    // a width too small for the names from giving the text layout a zero or negative width.
    const double value_width = std::max(1.0, width - name_width() - column_gap);
    double total = 0;
    // A row is as high as the taller of one line of the name and the wrapped value. The spacing is
    // added after the last row too.
    for (const FigureRow& row : rows_)
        total += std::max(metrics.height(), value_height(font(), row.value, value_width)) + style_.row_spacing;
    return total;
}

// Draws from the top of the target down and returns the height used. The target's height is not
// looked at, so a target that is too low is overrun; callers can ask height() first.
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
        const double height = value_height(font(), row.value, value_width);
        painter.drawText(QRectF(value_left, y, value_width, height), row.value, value_option());
        // Has to add up exactly as height() does.
        y += std::max(metrics.height(), height) + style_.row_spacing;
    }
    painter.restore();
    return y - target.top();
}

}  // namespace qel::drawing
