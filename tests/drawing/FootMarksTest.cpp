// The foot marks read back from the pixels of a sheet as qel-render draws
// it: a white badge where the placement puts the left foot, a black one where
// it puts the right, none for a chart without a placement; and the
// placement's counts among the figures.
#include "drawing/ChartSheet.h"
#include "drawing/FiguresTable.h"
#include "drawing/FootMarks.h"
#include "figures/ChartTiming.h"
#include "footplacement/FootPlacement.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <map>
#include <string>
#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using namespace qel::drawing;

ChartNote tap(Rational beat, int column, int player = 0) {
    return ChartNote{beat, column, NoteKind::Tap, player, std::nullopt};
}

const qel::figures::ChartTiming timing({{Rational(0), Rational(120)}}, {}, Rational(0));

// Left, right, left, right, then a jump on both, then down alone: the feet
// alternate, the left arrow is the left foot's and the right arrow the right
// foot's.
std::vector<ChartNote> single_notes() {
    return {tap(0, 0), tap(1, 3), tap(2, 0), tap(3, 3), tap(4, 0), tap(4, 3), tap(5, 1)};
}

struct BadgePixels {
    int white = 0;  // the left foot's fill
    int black = 0;  // the right foot's fill
};

// The badge colours in the lower right quarter of a note's lane (where its
// badge goes) and a little below.
BadgePixels badge_pixels(const QImage& image, const ChartSheet& sheet, double beat, int column) {
    const NotefieldStyle style;
    const QPointF centre = sheet.lane_centre(beat, column);
    BadgePixels found;
    for (int x = static_cast<int>(centre.x()); x < static_cast<int>(centre.x() + style.lane_width / 2); ++x) {
        for (int y = static_cast<int>(centre.y() - 6); y < static_cast<int>(centre.y() + 12); ++y) {
            const QColor colour = image.pixelColor(x, y);
            found.white += colour == style.left_foot;
            found.black += colour == style.right_foot;
        }
    }
    return found;
}

QImage paint(const ChartSheet& sheet) {
    QImage image(sheet.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    sheet.paint(painter);
    return image;
}

// Every stepped column of every placed row has its foot's badge, and the
// other foot's colour is nowhere near it.
void expect_marks_as_placed(const std::vector<ChartNote>& notes, const std::string& steps_type, int columns) {
    const FootMarks feet(qel::footplacement::place_feet({notes, steps_type, timing}));
    ASSERT_FALSE(feet.marks().empty()) << steps_type;
    const ChartScene scene(notes, pad_layout(steps_type, columns));
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(notes, &timing);
    const ChartSheet sheet(scene, figures, {QStringLiteral("Title"), QString()}, nullptr, &timing, &feet);
    const QImage image = paint(sheet);
    std::size_t checked = 0;
    for (const auto& player : feet.placement().players) {
        for (const auto& row : player.rows) {
            const double beat = static_cast<double>(row.beat.numerator_i64()) / row.beat.denominator_i64();
            for (std::size_t i = 0; i < row.feet.size(); ++i) {
                const char foot = row.feet[i];
                if (foot == '.') continue;
                const int column = player.first_column + static_cast<int>(i);
                const BadgePixels pixels = badge_pixels(image, sheet, beat, column);
                const bool left = foot == 'L' || foot == 'l';
                EXPECT_GE(left ? pixels.white : pixels.black, 3)
                    << steps_type << " beat " << beat << " column " << column;
                EXPECT_EQ(left ? pixels.black : pixels.white, 0)
                    << steps_type << " beat " << beat << " column " << column;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, notes.size()) << steps_type;
}

TEST(FootMarksTest, EachStepHasTheBadgeOfTheFootThePlacementGivesIt) {
    const FootMarks feet(qel::footplacement::place_feet({single_notes(), "dance-single", timing}));
    // By hand: the arrows at the sides are their own side's foot's.
    const std::vector<std::string> expected_sides = {"L...", "...R", "L...", "...R", "L..R"};
    ASSERT_EQ(feet.placement().players.size(), 1u);
    for (std::size_t row = 0; row < expected_sides.size(); ++row)
        EXPECT_EQ(feet.placement().players[0].rows[row].feet, expected_sides[row]) << "row " << row;

    expect_marks_as_placed(single_notes(), "dance-single", 4);
    // A couple chart: the second player's marks in columns 4-7.
    std::vector<ChartNote> couple = single_notes();
    for (const ChartNote& note : single_notes()) couple.push_back(tap(note.beat + 8, note.column + 4, 1));
    expect_marks_as_placed(couple, "dance-couple", 8);
}

TEST(FootMarksTest, TokensBecomeMarksOfTheirPartInTheirPlayersColumns) {
    qel::footplacement::ChartPlacement placement;
    placement.players.resize(2);
    placement.players[0].rows.push_back({Rational(2), 0, "Ll.r", 0});
    placement.players[1].first_column = 4;
    placement.players[1].rows.push_back({Rational(1), 0, ".R..", 0});
    const FootMarks feet(std::move(placement));
    ASSERT_EQ(feet.marks().size(), 4u);
    // In beat order: the second player's earlier row first.
    EXPECT_EQ(feet.marks()[0].column, 5);
    EXPECT_EQ(feet.marks()[0].part, FootPart::RightHeel);
    EXPECT_EQ(feet.marks()[1].part, FootPart::LeftHeel);
    EXPECT_EQ(feet.marks()[2].part, FootPart::LeftToe);
    EXPECT_EQ(feet.marks()[3].column, 3);
    EXPECT_EQ(feet.marks()[3].part, FootPart::RightToe);
    EXPECT_EQ(feet.between(1.5, 2.5).size(), 3u);
    EXPECT_TRUE(feet.between(0, 1).empty());
}

TEST(FootMarksTest, APumpChartHasNoMarksAndItsFiguresSayWhy) {
    std::vector<ChartNote> notes;
    for (int beat = 0; beat < 8; ++beat) notes.push_back(tap(beat, beat % 5));
    const FootMarks feet(qel::footplacement::place_feet({notes, "pump-single", timing}));
    EXPECT_TRUE(feet.marks().empty());
    const ChartScene scene(notes, pad_layout("pump-single", 5));
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(notes, &timing);
    const ChartSheet sheet(scene, figures, {QStringLiteral("Title"), QString()}, nullptr, &timing, &feet);
    const QImage image = paint(sheet);
    for (const ChartNote& note : notes) {
        const BadgePixels pixels = badge_pixels(image, sheet, note.beat.numerator_i64(), note.column);
        EXPECT_EQ(pixels.white + pixels.black, 0) << "beat " << note.beat.numerator_i64();
    }
    const std::vector<FigureRow> rows = figure_rows(figures, &feet.placement());
    EXPECT_EQ(rows.back().name, QStringLiteral("Foot placement"));
    EXPECT_EQ(rows.back().value, QStringLiteral("none for pump-single"));
}

TEST(FootMarksTest, TheFiguresGiveThePlacementsCountsPerPlayer) {
    qel::footplacement::ChartPlacement placement;
    placement.players.resize(2);
    placement.players[0].counts.crossovers = 3;
    placement.players[0].counts.candles = {2, 1};
    placement.players[1].counts.jacks = 4;
    placement.players[1].ambiguous_beats = {Rational(1), Rational(2)};
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(single_notes(), &timing);
    std::map<QString, QString> values;
    for (const FigureRow& row : figure_rows(figures, &placement)) values[row.name] = row.value;
    const std::map<QString, QString> expected = {
        {"Crossovers (P1 / P2)", "3 / 0"},
        {"Footswitches (P1 / P2)", "0 / 0"},
        {"Sideswitches (P1 / P2)", "0 / 0"},
        {"Jacks (P1 / P2)", "0 / 4"},
        {"Doublesteps (P1 / P2)", "0 / 0"},
        {"Brackets (P1 / P2)", "0 / 0"},
        {"Holdswitches (P1 / P2)", "0 / 0"},
        {"Candles (P1 / P2)", "2 left, 1 right / 0 left, 0 right"},
        {"Unmarked doublesteps (P1 / P2)", "0 / 0"},
        {"Missed footswitches (P1 / P2)", "0 / 0"},
        {"Ambiguous (P1 / P2)", "0 / 2"},
        {"Impossible rows (P1 / P2)", "0 / 0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(values[name], value) << name.toStdString();
    // Without a placement the figures are as before: no foot rows.
    EXPECT_EQ(figure_rows(figures).size() + expected.size(), figure_rows(figures, &placement).size());
}

TEST(FootMarksTest, ALongValueWrapsWithinTheTable) {
    // A condensed breakdown without a space in it: wrapped, taller than one line.
    const QString run = QStringLiteral("16-16-16-16-16-16-16-16-16-16-16-16-16-16-16-16-16-16-16-16");
    const FiguresTable one({{QStringLiteral("Notes"), QStringLiteral("1")}});
    const FiguresTable table({{QStringLiteral("Condensed"), run}});
    EXPECT_GT(table.height(250), 2 * one.height(250));
    QImage image(250, static_cast<int>(table.height(250)) + 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    table.paint(painter, QRectF(0, 0, 200, image.height()));
    painter.end();
    // Nothing is drawn right of the table's width.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 200; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
}

}  // namespace
