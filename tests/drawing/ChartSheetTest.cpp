/*
 * Draws chart sheets and a density graph into images and reads single pixels back, and checks the
 * figures table by its text. The sheet tests share one path: notes become a scene and figures, the
 * sheet lays them out, and lane_centre tells where in the image a note should be. Colours are
 * compared exactly, so the points read must lie where a plain colour is drawn. Painting has to end
 * before the image is read.
 */
#include "drawing/ChartSheet.h"
#include "drawing/DensityGraphPainter.h"
#include "drawing/FiguresTable.h"
#include "drawing/NotefieldPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using namespace qel::drawing;

// `measures` measures of 16th-note stream over four columns.
std::vector<ChartNote> stream(int measures) {
    std::vector<ChartNote> notes;
    // Sixteen rows a measure, four a beat: row 5 is beat 5/4 in column 1. Column 0 therefore holds
    // just the notes on whole beats, and column 1 the first 16th after each, which the colour
    // checks rely on.
    for (int row = 0; row < measures * 16; ++row) {
        notes.push_back(ChartNote{Rational(row, 4), row % 4, NoteKind::Tap, 0, std::nullopt});
    }
    return notes;
}

TEST(ChartSheetTest, AThreeMinuteChartFitsOnePageInColumnsSideBySide) {
    // 112 measures: three minutes at 150 BPM.
    const std::vector<ChartNote> notes = stream(112);
    const ChartScene scene(notes, 4);
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(notes, nullptr);
    const ChartSheet sheet(scene, figures, {QStringLiteral("Title"), QStringLiteral("details")});
    EXPECT_GT(sheet.column_count(), 3);
    // With the check below, this shows that the last page column is needed and that none is
    // missing. At 30 measures a column, for example, 112 measures take 4 columns: 90 is too few,
    // 120 is enough.
    EXPECT_LT((sheet.column_count() - 1) * sheet.measures_per_column(), 112);
    EXPECT_GE(sheet.column_count() * sheet.measures_per_column(), 112);
    EXPECT_LT(sheet.megapixels(), 16);
    EXPECT_GT(sheet.size().width(), sheet.size().height());

    QImage image(sheet.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    sheet.paint(painter);
    painter.end();
    // Each page column starts with its own measure: the 4th note that opens
    // it, and the 16th after it, lie at the top of that column's lanes.
    for (std::int64_t column = 0; column < sheet.column_count(); ++column) {
        // The beat that opens this page column, at four beats a measure: with 30 measures a
        // column, column 2 opens on beat 240.
        const double beat = 4.0 * static_cast<double>(column * sheet.measures_per_column());
        const QPointF quarter = sheet.lane_centre(beat, 0);
        const QPointF sixteenth = sheet.lane_centre(beat + 0.25, 1);
        EXPECT_EQ(image.pixelColor(quarter.toPoint()), rhythm_colour(Rhythm::Quarter)) << "page column " << column;
        EXPECT_EQ(image.pixelColor(sixteenth.toPoint()), rhythm_colour(Rhythm::Sixteenth)) << "page column " << column;
        if (column > 0) {
            // Four beats earlier lies in the last measure of the column before, so the opening
            // note must be further right than that one.
            EXPECT_GT(quarter.x(), sheet.lane_centre(beat - 4, 0).x());
        }
    }
}

// Whether any pixel of `colour` lies in the box of `radius` around `centre`.
bool colour_near(const QImage& image, QPointF centre, int radius, const QColor& colour) {
    // The box is 2 * radius + 1 pixels wide and high. One exact match is enough; pixels blended
    // with a neighbouring colour do not count.
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            if (image.pixelColor(centre.toPoint() + QPoint(x, y)) == colour) return true;
        }
    }
    return false;
}

TEST(ChartSheetTest, DifferencesAreMarkedWhereTheyAreAndNowhereElse) {
    // B is 24 measures of stream; against A it lost a note in measure 5,
    // gained one in measure 9 and has a mine for a tap in measure 14.
    const std::vector<ChartNote> b = stream(24);
    const ChartNote removed{Rational(4 * 5 + 1, 8), 2, NoteKind::Tap, 0, std::nullopt};
    // 289/8 is beat 36 1/8, in measure 9 and between the stream's notes on 36 and 36 1/4, so no
    // note of B shares its place.
    const ChartNote added{Rational(4 * 9 * 8 + 1, 8), 3, NoteKind::Tap, 0, std::nullopt};
    // Beat 56 opens measure 14, where the stream has a tap in the same column.
    const ChartNote changed{Rational(4 * 14), 0, NoteKind::Mine, 0, std::nullopt};
    const ChartScene scene(b, 4);
    const DiffMarks marks{ChartScene({removed}, 4), ChartScene({added}, 4), ChartScene({changed}, 4), {5, 9, 14}};
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(b, nullptr);
    const ChartSheet sheet(scene, figures, {QStringLiteral("Title"), QStringLiteral("details")}, &marks);
    QImage image(sheet.size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    sheet.paint(painter);
    painter.end();

    const NotefieldStyle style;
    const double first_lane = NotefieldPainter(scene, style).lane_left(0);
    for (int measure = 0; measure < 24; ++measure) {
        // The margin beside the middle of the measure, left of its number.
        const double beat = 4.0 * measure + 2;
        // Half a lane left of the centre is the lane's edge, and first_lane further left is the
        // edge of the notefield. The 3 moves the point back inside, into the margin.
        const QPointF margin = sheet.lane_centre(beat, 0) - QPointF(style.lane_width / 2 + first_lane - 3, 0);
        const bool differs = measure == 5 || measure == 9 || measure == 14;
        // Comparing with differs checks both ways: a marked measure must show the colour, and the
        // others must not.
        EXPECT_EQ(colour_near(image, margin, 1, style.diff_measure), differs) << "measure " << measure;
    }
    const auto centre = [&](const ChartNote& note) {
        return sheet.lane_centre(
            static_cast<double>(note.beat.numerator_i64()) / static_cast<double>(note.beat.denominator_i64()),
            note.column);
    };
    // Half a lane each way keeps the search within the note's own lane, so a mark in the next lane
    // is not taken for this one's.
    const int reach = static_cast<int>(style.lane_width / 2);
    EXPECT_TRUE(colour_near(image, centre(removed), reach, style.diff_removed));
    EXPECT_TRUE(colour_near(image, centre(added), reach, style.diff_added));
    EXPECT_TRUE(colour_near(image, centre(changed), reach, style.diff_changed));
    // An unchanged note of another measure has no mark around it.
    const ChartNote unchanged{Rational(4 * 20), 0, NoteKind::Tap, 0, std::nullopt};
    for (const QColor& colour : {style.diff_removed, style.diff_added, style.diff_changed}) {
        EXPECT_FALSE(colour_near(image, centre(unchanged), reach, colour)) << colour.name().toStdString();
    }
    // The marks stand out from every rhythm's colour.
    for (int rhythm = 0; rhythm <= static_cast<int>(Rhythm::Finer); ++rhythm) {
        for (const QColor& colour : {style.diff_removed, style.diff_added, style.diff_changed}) {
            EXPECT_NE(rhythm_colour(static_cast<Rhythm>(rhythm)), colour);
        }
    }
}

TEST(ChartSheetTest, AChartOfHoursIsDrawnSmallerButNotOnAnyPage) {
    // A single note at the start of measure 100000 is enough to make the chart long.
    const std::vector<ChartNote> notes{ChartNote{Rational(4 * 100000), 0, NoteKind::Tap, 0, std::nullopt}};
    const ChartScene scene(notes, 4);
    const qel::figures::ChartFigures figures = qel::figures::chart_figures(notes, nullptr);
    const ChartSheet sheet(scene, figures, {});
    EXPECT_EQ(sheet.pixels_per_beat(), 12);  // the smallest zoom
    // The zoom stops shrinking, so the page grows with the chart. The sheet is only measured here,
    // not painted: at four bytes a pixel its image would take over 256 MB.
    EXPECT_GT(sheet.megapixels(), 64);
}

TEST(DensityGraphTest, OneBarPerMeasureStreamStandsOutAndAPositionMapsToItsMeasure) {
    qel::figures::ChartFigures figures;
    figures.measures = 4;
    // On a target 400 pixels wide each of the four measures gets 100. They stand for a plain bar,
    // a stream bar, an empty measure and a bar half as high as the densest.
    figures.notes_per_measure = {4, 16, 0, 8};
    const DensityGraphStyle style;
    const DensityGraphPainter graph(figures, style);
    const QRectF target(0, 0, 400, 100);
    QImage image(400, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    graph.paint(painter, target);
    painter.end();

    EXPECT_FALSE(graph.per_second());
    // Reads the middle of a measure just above the bottom edge, where even a low bar shows.
    const auto bottom_of = [&](int measure) { return image.pixelColor(measure * 100 + 50, 98); };
    EXPECT_EQ(bottom_of(0), style.bar);
    EXPECT_EQ(bottom_of(1), style.stream_bar);
    EXPECT_EQ(bottom_of(2), style.background);
    // The densest measure fills the plot to the top; half as dense, half as high.
    EXPECT_EQ(image.pixelColor(150, 30), style.stream_bar);
    // Measure 3 has 8 notes against 16, so its bar must end between these two heights.
    EXPECT_EQ(image.pixelColor(350, 50), style.background);
    EXPECT_EQ(image.pixelColor(350, 70), style.bar);

    EXPECT_EQ(graph.measure_at(target, 0), 0);
    EXPECT_EQ(graph.measure_at(target, 250), 2);
    EXPECT_EQ(graph.measure_at(target, 399), 3);
    // A position past the right edge gives the last measure instead of one that does not exist.
    EXPECT_EQ(graph.measure_at(target, 1000), 3);
    EXPECT_DOUBLE_EQ(graph.beat_at(target, 100), 4);
    // Beat 12 opens measure 3, which starts 300 pixels in.
    EXPECT_DOUBLE_EQ(graph.x_of_beat(target, 12), 300);
    // Without the timing, the text under the pointer counts the measure's notes.
    EXPECT_EQ(graph.measure_text(1, nullptr), QString("Measure 1, 16 notes"));
    // The number in the text counts from 0, as measure_at does, and a measure without notes still
    // gets its text.
    EXPECT_EQ(graph.measure_text(2, nullptr), QString("Measure 2, 0 notes"));
}

TEST(FiguresTableTest, RowsInTheOrderAuthorsReadThem) {
    qel::figures::ChartFigures figures;
    figures.notes = 120;
    figures.jumps = {3, 1};
    // With a second player, the names and values of jumps and hands give both players' counts,
    // even where they are 0.
    figures.second_player = true;
    figures.seconds = 187.4;
    figures.peak_nps = 7.25;
    // Two measures of stream, a break of one, then one more measure of stream: the "2-1" expected
    // below.
    figures.breakdown = qel::figures::stream_breakdown({16, 16, 0, 16, 0, 0});
    const std::vector<FigureRow> rows = figure_rows(figures);
    std::vector<QString> names, values;
    for (const FigureRow& row : rows) {
        names.push_back(row.name);
        values.push_back(row.value);
    }
    EXPECT_EQ(names, (std::vector<QString>{"Notes", "Jumps (P1 / P2)", "Hands (P1 / P2)", "Holds", "Rolls", "Mines",
                                           "Measures", "Length", "Peak density", "Breakdown", "Condensed", "Folded",
                                           "In total", "Total stream", "Density marks"}));
    EXPECT_EQ(values[1], "3 / 1");
    // 187.4 seconds are 3 minutes and 7.4 seconds; the seconds are shown whole, padded to two
    // digits.
    EXPECT_EQ(values[7], "3:07");
    // 7.25 is exact in binary, so this is a true tie and must round up; rounding half to even
    // would give 7.2.
    EXPECT_EQ(values[8], "7.3 notes/s");
    // Index 9 is the Breakdown row, so these are the values of the last six names, in the same
    // order.
    EXPECT_EQ(std::vector<QString>(values.begin() + 9, values.end()),
              (std::vector<QString>{"2-1", "2-1", "4*", "3 Total", "3/5 (60.0%)", "2 1"}));
}

}  // namespace
