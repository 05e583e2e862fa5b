// The viewer's notefield laid out for the window: its lanes widen with it up
// to a limit, zoomed out it shows the measures in columns side by side and
// every measure of a long chart is reached by scrolling, the keys, the
// density graph's click and Ctrl+wheel; and what the density graph says
// about the measure under the pointer.
#include "app/ChartViewer.h"
#include "app/DensityGraphWidget.h"
#include "app/NotefieldArea.h"
#include "drawing/Rhythm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <vector>

namespace qel::app::test {
namespace {

using chart::ChartNote;
using chart::NoteKind;
using chart::Rational;

// As long as the corpus's longest chart: 2,509 measures. Measure m holds
// m % 4 + 1 quarter notes on its first beats, the one on its first beat in
// column m % 4 (each later one a column further), so the note that opens a
// measure tells which measure it is.
constexpr int long_chart_measures = 2509;

std::vector<ChartNote> long_chart_notes() {
    std::vector<ChartNote> notes;
    for (int measure = 0; measure < long_chart_measures; ++measure) {
        for (int beat = 0; beat <= measure % 4; ++beat)
            notes.push_back(ChartNote{Rational(4 * measure + beat), (measure + beat) % 4, NoteKind::Tap, 0, {}});
    }
    return notes;
}

// At 120 BPM from the start of the music: measure m starts at 2m seconds.
ViewedChart long_chart() {
    const std::vector<ChartNote> notes = long_chart_notes();
    ViewedChart chart;
    chart.song_title = QStringLiteral("Long Mix");
    chart.edit_name = QStringLiteral("Long");
    chart.timing = figures::ChartTiming::from_sm("0.000=120.000", "", "0.000");
    chart.figures = figures::chart_figures(notes, &*chart.timing);
    chart.scene = drawing::ChartScene(notes, 4);
    return chart;
}

// Whether a pixel of `colour` lies within `radius` of `centre`.
bool colour_near(const QImage& image, QPointF centre, int radius, const QColor& colour) {
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            const QPoint at = centre.toPoint() + QPoint(x, y);
            if (image.rect().contains(at) && image.pixelColor(at) == colour) return true;
        }
    }
    return false;
}

QImage shown(NotefieldArea& notefield) { return notefield.viewport()->grab().toImage(); }

TEST(NotefieldLanesTest, LanesWidenWithTheAreaUpToALimit) {
    const drawing::ChartScene scene(long_chart_notes(), 4);
    NotefieldArea area(scene, nullptr);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const int bar = area.verticalScrollBar()->width();
    const auto lane_at = [&](int viewport_width) {
        area.resize(viewport_width + bar, 400);
        QApplication::processEvents();
        EXPECT_EQ(area.viewport()->width(), viewport_width);
        return area.lane_width();
    };
    const double narrowest = drawing::NotefieldStyle{}.lane_width;
    EXPECT_DOUBLE_EQ(lane_at(100), narrowest);
    const double middle = lane_at(200);
    EXPECT_GT(middle, narrowest);
    EXPECT_LT(middle, NotefieldArea::widest_lane);
    EXPECT_DOUBLE_EQ(lane_at(240), middle + 10);  // four lanes share the room
    EXPECT_DOUBLE_EQ(lane_at(2000), NotefieldArea::widest_lane);

    // Drawn that wide, centred: the last lane ends half a lane right of its
    // middle (at beat 2.5 of measure 0 there is neither note nor line).
    const drawing::NotefieldStyle style;
    const QImage image = shown(area);
    const QPointF middle_of_last = area.lane_centre(2.5, 3);
    const double right = middle_of_last.x() + NotefieldArea::widest_lane / 2;
    EXPECT_EQ(image.pixelColor(QPointF(right - 2, middle_of_last.y()).toPoint()), style.lane_odd);
    EXPECT_EQ(image.pixelColor(QPointF(right + 2, middle_of_last.y()).toPoint()), style.background);
}

class NotefieldColumnsTest : public testing::Test {
protected:
    NotefieldColumnsTest() : viewer(long_chart(), nullptr) {}

    void SetUp() override {
        viewer.resize(1920, 1080);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        for (int step = 0; step < 20; ++step) notefield().zoom_out();
        ASSERT_TRUE(notefield().in_columns());
    }

    NotefieldArea& notefield() { return *viewer.notefield; }
    // The first measure shown and the one after the last.
    std::pair<double, double> shown_measures() {
        const auto [first, last] = notefield().visible_beats();
        return {first / 4, last / 4};
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&notefield(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    // Whether the note that opens `measure` is drawn where the notefield
    // says, and nothing in another lane at its beat.
    bool measure_drawn(int measure) {
        const QImage image = shown(notefield());
        const QColor quarter = drawing::rhythm_colour(drawing::Rhythm::Quarter);
        const double beat = 4.0 * measure;
        return colour_near(image, notefield().lane_centre(beat, measure % 4), 3, quarter) &&
               !colour_near(image, notefield().lane_centre(beat, (measure + 2) % 4), 3, quarter);
    }

    ChartViewer viewer;
};

TEST_F(NotefieldColumnsTest, ZoomedOutTheMeasuresLieInColumnsAndTheLastOneIsReached) {
    const std::int64_t columns = notefield().column_count();
    EXPECT_GT(columns, 4);
    const auto [first, end] = shown_measures();
    EXPECT_EQ(first, 0);
    const double per_column = (end - first) / static_cast<double>(columns);
    EXPECT_GT(per_column, 8);
    EXPECT_EQ(per_column, std::floor(per_column));  // whole measures
    // Each column opens with the measure after the previous column's last,
    // further right.
    for (std::int64_t column = 0; column < columns; ++column) {
        const auto measure = static_cast<int>(first + static_cast<double>(column) * per_column);
        EXPECT_TRUE(measure_drawn(measure)) << "column " << column << ", measure " << measure;
        EXPECT_TRUE(measure_drawn(measure + 1)) << "column " << column;
        if (column > 0) {
            EXPECT_GT(notefield().lane_centre(4.0 * measure, 0).x(), notefield().lane_centre(4.0 * measure - 4, 0).x());
        }
    }

    notefield().scroll_to_beat(4.0 * (long_chart_measures - 1));
    const auto [last_first, last_end] = shown_measures();
    EXPECT_EQ(last_end, long_chart_measures);
    EXPECT_LE(last_first, long_chart_measures - 1);
    EXPECT_EQ(last_end - last_first, end - first);  // the view is as full at the end
    EXPECT_TRUE(measure_drawn(long_chart_measures - 1));
    EXPECT_TRUE(measure_drawn(static_cast<int>(last_first)));
}

TEST_F(NotefieldColumnsTest, KeysTheWheelTheDensityGraphAndCtrlWheelLandOnTheRightMeasure) {
    const auto [first, end] = shown_measures();
    const double page = end - first;
    const struct {
        int key;
        double first_measure;
    } steps[] = {
        {Qt::Key_Down, 1},   {Qt::Key_Down, 2},
        {Qt::Key_Up, 1},     {Qt::Key_PageDown, 1 + page},  // the measure after the last one shown
        {Qt::Key_PageUp, 1}, {Qt::Key_End, long_chart_measures - page},
        {Qt::Key_Home, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        press(step.key);
        EXPECT_EQ(shown_measures().first, step.first_measure);
        EXPECT_TRUE(measure_drawn(static_cast<int>(step.first_measure)));
    }
    // A notch of the wheel: as many measures as the wheel scrolls lines.
    const QPointF middle = notefield().viewport()->rect().center();
    QWheelEvent notch(middle, notefield().viewport()->mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(notefield().viewport(), &notch);
    EXPECT_EQ(shown_measures().first, QApplication::wheelScrollLines());

    // A click at the middle of a measure's place on the density graph shows
    // that measure first, or, near the end, among the last ones.
    DensityGraphWidget& graph = *viewer.density_graph;
    for (const int measure : {1000, 2500}) {
        const QPointF where((measure + 0.5) / long_chart_measures * graph.width(), graph.height() / 2.0);
        QMouseEvent click(QEvent::MouseButtonPress, where, graph.mapToGlobal(where), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&graph, &click);
        const auto [shown_first, shown_end] = shown_measures();
        EXPECT_EQ(shown_first, std::min<double>(measure, long_chart_measures - page)) << measure;
        EXPECT_GT(shown_end, measure);
        EXPECT_TRUE(measure_drawn(measure)) << measure;
    }

    // Ctrl+wheel over a beat at the bottom of the last column zooms in around
    // it: it stays in view, at the end of the view.
    notefield().scroll_to_beat(4000);
    const double beat = 4.0 * (1000 + page - 1) + 1;
    const QPointF where = notefield().lane_centre(beat, 0);
    const double zoom = notefield().pixels_per_beat();
    QWheelEvent wheel(where, notefield().viewport()->mapToGlobal(where), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(notefield().viewport(), &wheel);
    EXPECT_GT(notefield().pixels_per_beat(), zoom);
    const auto [zoomed_first, zoomed_end] = notefield().visible_beats();
    EXPECT_LE(zoomed_first, beat);
    EXPECT_GT(zoomed_end, beat);
}

TEST_F(NotefieldColumnsTest, TheDensityGraphSaysWhatIsUnderThePointer) {
    DensityGraphWidget& graph = *viewer.density_graph;
    const auto move_to = [&](double measure) {
        const QPointF where(measure / long_chart_measures * graph.width(), graph.height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, where, graph.mapToGlobal(where), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&graph, &move);
    };
    // Measure 102 starts at 204 s and holds 3 notes in its 2 s.
    move_to(102.5);
    EXPECT_EQ(graph.pointer_text(), QString("Measure 102, 3:24, 1.5 notes per second"));
    EXPECT_EQ(graph.accessibleDescription(), graph.pointer_text());
    move_to(2508.5);
    EXPECT_EQ(graph.pointer_text(), QString("Measure 2508, 83:36, 0.5 notes per second"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&graph, &leave);
    EXPECT_TRUE(graph.pointer_text().isEmpty());
    EXPECT_FALSE(graph.accessibleName().isEmpty());
}

}  // namespace
}  // namespace qel::app::test
