// The chart viewer opened from the edit list as the user does it (double-click,
// Enter, the row's context menu), against the demo service over real TLS:
// what it shows, its keys, its closing with Esc, with Logout and with the main
// window, and a failed chart view.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "StderrCapture.h"

#include "app/ChartViewer.h"
#include "app/DensityGraphWidget.h"
#include "app/FigureValue.h"
#include "app/FiguresPanel.h"
#include "app/NotefieldArea.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <map>

namespace qel::app::test {
namespace {

using nlohmann::ordered_json;

// Hand-counted: a tap at beat 0, a jump at beat 1, a hold of one beat at beat
// 2 and a mine at beat 3 (beats are distances from the note before).
const ordered_json small_chart = {{"noteData",
                                   {{{"version", 1}},
                                    {{"beat", {0, 1}}, {"track", 0}},
                                    {{"beat", {1, 1}}, {"track", 0}},
                                    {{"beat", {0, 1}}, {"track", 3}},
                                    {{"beat", {1, 1}}, {"track", 1}, {"len", {1, 1}}},
                                    {{"beat", {1, 1}}, {"track", 2}, {"mine", true}}}},
                                  {"tracks", 4}};

// The figures panel's rows, name to value.
std::map<QString, QString> figure_texts(const FiguresPanel& panel) {
    // Rows whose widgets are of other types are left out, and a panel without a form layout gives
    // an empty map. Callers read it with at(), which throws for a missing name and so fails the
    // test.
    std::map<QString, QString> texts;
    const auto* form = qobject_cast<QFormLayout*>(panel.widget()->layout());
    for (int row = 0; form != nullptr && row < form->rowCount(); ++row) {
        const auto* name = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        const auto* value = qobject_cast<FigureValue*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        if (name != nullptr && value != nullptr) texts[name->text()] = value->toPlainText();
    }
    return texts;
}

// The foot badges' colours in the lower right quarter of a note's lane and
// a little below it, where its badge goes: the left foot's white, the right
// foot's black.
std::pair<int, int> badge_pixels(NotefieldArea& notefield, double beat, int column) {
    // Widget coordinates are used below as pixels of this image, which agree at a device pixel
    // ratio of 1. The note has to be scrolled into view, since only the visible part is grabbed.
    const QImage image = notefield.viewport()->grab().toImage();
    const qel::drawing::NotefieldStyle style;
    const QPointF centre = notefield.lane_centre(beat, column);
    const double lane = notefield.lane_width();
    int white = 0, black = 0;
    // With a lane 64 wide and the centre at (100, 200), x runs from 100 to 131 and y from 184 to
    // 231. Staying within half a lane keeps the neighbouring column's badge out of the count.
    for (int x = static_cast<int>(centre.x()); x < static_cast<int>(centre.x() + lane / 2); ++x) {
        for (int y = static_cast<int>(centre.y() - lane / 4); y < static_cast<int>(centre.y() + lane / 2); ++y) {
            const QColor colour = image.pixelColor(x, y);
            // Only exact matches count, so the blended pixels at a badge's smoothed edge belong to
            // neither foot.
            white += colour == style.left_foot;
            black += colour == style.right_foot;
        }
    }
    return {white, black};
}

// A double-click as the platform delivers one: press, release, double-click,
// release (QTest's mouseDClick sends the double-click event alone).
void double_click(QTreeView& tree, int row) {
    const QPoint where = row_centre(tree, row);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, where);
    // The chart comes from the demo service, so callers can look for the viewer or the error only
    // once this has run.
    AppHarness::settle();
}

// Every chart viewer of the program, shown or not.
std::vector<ChartViewer*> all_viewers() {
    std::vector<ChartViewer*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<ChartViewer*>(widget)) found.push_back(viewer);
    return found;
}

class ChartViewerTest : public ::testing::Test {
protected:
    // The options have to be there before the harness is built. The default lets GoogleTest create
    // the fixture without arguments, while a derived fixture can pass its own.
    explicit ChartViewerTest(demo::DemoOptions options = {}) : app(std::move(options)) {}

    void SetUp() override {
        // Chart 101 belongs to the list's first row. Its data is replaced before any viewer asks
        // for it; the other rows keep the demo service's seeded charts.
        app.demo.set_chart_data(101, small_chart);
        app.sign_in_as_demo();
    }

    // Looked up on each call and not kept, because a logout takes the main frame away and a new
    // sign-in brings another.
    QTreeView& tree() { return *app.main_frame().tree; }

    // The only viewer, once it is shown and active (its keys need that).
    ChartViewer* only_viewer() {
        const std::vector<ChartViewer*> viewers = all_viewers();
        if (viewers.size() != 1) {
            // The function returns a value, so it cannot use a fatal assertion; callers have to
            // check for nullptr before they go on.
            ADD_FAILURE() << viewers.size() << " viewers open";
            return nullptr;
        }
        EXPECT_EQ(viewers[0]->parent(), &app.main_frame());
        EXPECT_TRUE(QTest::qWaitForWindowActive(viewers[0]));
        return viewers[0];
    }

    // After a key that closes the viewer, `widget` may be gone once the events have settled, so
    // callers must not touch it again without a guard.
    static void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
        AppHarness::settle();
    }

    // The angle is in eighths of a degree, so 120 is one notch of a common wheel, and a negative
    // angle scrolls down. The event goes to the viewport, where a scroll area receives its wheel
    // events.
    static void wheel(NotefieldArea& notefield, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF where = notefield.viewport()->rect().center();
        QWheelEvent event(where, notefield.viewport()->mapToGlobal(where), {}, {0, angle}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(notefield.viewport(), &event);
    }

    AppHarness app;
};

TEST_F(ChartViewerTest, DoubleClickOpensTheEditsChartWithItsCaptionAndFigures) {
    double_click(tree(), 0);

    // Exactly one request: the single click that comes before the double-click must not open the
    // chart as well.
    ASSERT_EQ(app.requests_to("/chart/101/view").size(), 1u);
    ChartViewer* viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->windowTitle(), QString("Ocean Waves - Ocean (Remix)"));
    EXPECT_EQ(viewer->title_label->text(), QString("Ocean (Remix)"));
    EXPECT_EQ(viewer->artist_label->text(), QString("Tidal Lines"));
    EXPECT_EQ(viewer->edit_label->text(), QString("Ocean Waves"));
    EXPECT_EQ(viewer->style_label->text(), QString("Single"));
    EXPECT_EQ(viewer->meter_label->text(), QString("Difficulty 9"));

    // Four notes are the tap, both arrows of the jump and the hold; the mine is counted apart.
    // Beats 0 to 3 fill one measure of four.
    const std::map<QString, QString> figures = figure_texts(*viewer->figures_panel);
    EXPECT_EQ(figures.at("Notes"), QString("4"));
    EXPECT_EQ(figures.at("Jumps"), QString("1"));
    EXPECT_EQ(figures.at("Holds"), QString("1"));
    EXPECT_EQ(figures.at("Mines"), QString("1"));
    EXPECT_EQ(figures.at("Measures"), QString("1"));
    // Only the row's presence is checked, not its value.
    EXPECT_EQ(figures.count("Length"), 1u);  // the song record's timing is read
    // The notefield draws with that timing (its ruler and marks) and in the
    // style's arrows.
    EXPECT_TRUE(viewer->chart().timing.has_value());
    const qel::drawing::ColumnShape left{qel::drawing::NoteShape::Arrow, qel::drawing::Direction::Left};
    EXPECT_EQ(viewer->chart().scene.pad_layout().shape(0), left);
    EXPECT_TRUE(viewer->figures_panel->isVisible());
    EXPECT_TRUE(viewer->density_graph->isVisible());
    EXPECT_TRUE(viewer->notefield->hasFocus());
    for (QObject* field : std::initializer_list<QObject*>{
             viewer->title_label, viewer->artist_label, viewer->edit_label, viewer->style_label, viewer->meter_label,
             viewer->density_graph, viewer->notefield, viewer->figures_panel})
        EXPECT_FALSE(field->objectName().isEmpty());

    // A QPointer turns null when its object is destroyed, so this tells a viewer that Esc deleted
    // from one it only hid. The plain pointer must not be used after the key.
    const QPointer<ChartViewer> guard(viewer);
    press(viewer->notefield, Qt::Key_Escape);
    EXPECT_TRUE(guard.isNull());
    EXPECT_NO_THROW(app.main_frame());
}

TEST_F(ChartViewerTest, FMarksEachNotesFootAndTheFiguresGiveThePlacementsCounts) {
    double_click(tree(), 0);
    ChartViewer* viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    NotefieldArea& notefield = *viewer->notefield;
    // By hand: the left arrow alone, then the jump on left and right, then
    // down alone (the mine is not stepped).
    const auto& players = viewer->chart().feet.placement().players;
    ASSERT_EQ(players.size(), 1u);
    // Three rows for beats 0, 1 and 2. Each row's text has one character per column with a dot
    // where no foot steps, so "L..R" is the jump on columns 0 and 3.
    ASSERT_EQ(players[0].rows.size(), 3u);
    EXPECT_EQ(players[0].rows[0].feet, "L...");
    EXPECT_EQ(players[0].rows[1].feet, "L..R");
    // Either foot may take the single down arrow, so the test reads the placement's choice at
    // index 1, the down column, and later checks only that the badge agrees with it.
    const char down = players[0].rows[2].feet[1];

    const std::map<QString, QString> figures = figure_texts(*viewer->figures_panel);
    EXPECT_EQ(figures.at("Crossovers"), QString("0"));
    EXPECT_EQ(figures.at("Brackets"), QString("0"));
    // Compared with the placement's own count and not a fixed number, so this checks that the
    // panel shows what was computed.
    EXPECT_EQ(figures.at("Jacks"), QString::number(players[0].counts.jacks));
    EXPECT_EQ(figures.at("Candles"), QString("0 left, 0 right"));
    EXPECT_EQ(figures.count("Impossible rows"), 1u);

    // The jump takes two entries at beat 1, one for each foot, because every badge is looked for
    // in its own lane.
    const struct {
        double beat;
        int column;
        char foot;
    } steps[] = {{0, 0, 'L'}, {1, 0, 'L'}, {1, 3, 'R'}, {2, 1, down}};
    // Off at first.
    EXPECT_FALSE(notefield.feet_shown());
    // This is also the baseline: the arrows themselves have no pixel of either exact colour in
    // these areas, so whatever is counted after the key comes from the badges.
    for (const auto& step : steps) EXPECT_EQ(badge_pixels(notefield, step.beat, step.column), std::pair(0, 0));
    ASSERT_NE(viewer->feet_action, nullptr);
    EXPECT_FALSE(viewer->feet_action->text().isEmpty());

    press(&notefield, Qt::Key_F);
    EXPECT_TRUE(notefield.feet_shown());
    for (const auto& step : steps) {
        const auto [white, black] = badge_pixels(notefield, step.beat, step.column);
        // A lower-case letter counts as the same foot; anything that is not a left foot is taken
        // as the right.
        const bool left = step.foot == 'L' || step.foot == 'l';
        // A few exact pixels are enough, as the badge's size and its letter are not the point
        // here. The other colour must be absent, so a badge for the wrong foot fails even when it
        // is drawn in the right place.
        EXPECT_GE(left ? white : black, 3) << "beat " << step.beat << " column " << step.column;
        EXPECT_EQ(left ? black : white, 0) << "beat " << step.beat << " column " << step.column;
    }
    // The mine has no badge.
    EXPECT_EQ(badge_pixels(notefield, 3, 2), std::pair(0, 0));

    press(&notefield, Qt::Key_F);
    EXPECT_FALSE(notefield.feet_shown());
    EXPECT_EQ(badge_pixels(notefield, 1, 3), std::pair(0, 0));
}

TEST(FiguresPanelTest, ALongBreakdownWrapsWithinThePanelAndKeepsAllItsText) {
    qel::figures::ChartFigures figures;
    // Long runs joined by short gaps: no space to wrap at.
    std::string condensed;
    // The numbers 16 to 55 make 80 digits and 39 hyphens, a text of 119 characters without a
    // single space.
    for (int run = 0; run < 40; ++run) condensed += (run ? "-" : "") + std::to_string(16 + run);
    figures.breakdown.condensed = condensed;
    FiguresPanel panel(figures, nullptr);
    // The panel keeps its own width, which is what the text has to fit into; only the height is
    // set.
    panel.resize(panel.width(), 700);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    AppHarness::settle();

    const auto* form = qobject_cast<QFormLayout*>(panel.widget()->layout());
    ASSERT_NE(form, nullptr);
    const FigureValue* value = nullptr;
    for (int row = 0; row < form->rowCount(); ++row) {
        const auto* name = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        if (name != nullptr && name->text() == "Condensed")
            value = qobject_cast<FigureValue*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    ASSERT_NE(value, nullptr);
    // The text has to come back whole: cutting it short or putting line breaks into it would fail
    // here.
    EXPECT_EQ(value->toPlainText().toStdString(), condensed);
    // Content no wider than the viewport means that nothing has to be scrolled sideways. The next
    // check does the same for the value's right edge, mapped into the panel's coordinates because
    // the value sits in a nested widget.
    EXPECT_LE(panel.widget()->width(), panel.viewport()->width());
    EXPECT_LE(value->mapTo(&panel, QPoint(value->width(), 0)).x(), panel.viewport()->width());
    // Wrapping is proved by height: with lines of 16 pixels, the value has to be taller than 48.
    EXPECT_GT(value->height(), 3 * value->fontMetrics().height());
}

TEST_F(ChartViewerTest, EnterOpensTheSelectedRowAndTheKeysScrollAndZoom) {
    // The click only selects the row. Had it opened a viewer too, only_viewer() would find two
    // after Enter and report a failure.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, row_centre(tree(), 2));
    press(&tree(), Qt::Key_Return);
    ChartViewer* viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QString("Midnight Run - Night Drive"));
    NotefieldArea& notefield = *viewer->notefield;
    // Asks the notefield anew on each call, so each check below sees the position after the key
    // before it.
    const auto top = [&] { return notefield.visible_beats().first; };
    const double start = top();
    // Measures have four beats here, so an end beyond beat 32 means more than eight measures.
    const double end = 4.0 * viewer->chart().scene.measures();
    ASSERT_GT(end, 32);  // the seeded chart reaches far below one screen

    press(&notefield, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(top(), start + 1);
    press(&notefield, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(top(), start);
    press(&notefield, Qt::Key_PageDown);
    // How far a page goes depends on the window's height, so only a lower bound is checked, and
    // PageUp has to undo the step exactly.
    const double page = top() - start;
    EXPECT_GT(page, 2);
    press(&notefield, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(top(), start);
    wheel(notefield, -120);
    EXPECT_GT(top(), start);
    press(&notefield, Qt::Key_End);
    // End has to bring the last beat into view but leave less than one beat of empty space below
    // it.
    EXPECT_GE(notefield.visible_beats().second, end);
    EXPECT_LT(notefield.visible_beats().second, end + 1);
    // Home also takes back the wheel's step, whose exact length is not checked.
    press(&notefield, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(top(), start);

    const double zoom = notefield.pixels_per_beat();
    press(&notefield, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(notefield.pixels_per_beat(), zoom);
    press(&notefield, Qt::Key_Minus, Qt::ControlModifier);
    // Zooming out has to undo zooming in exactly; otherwise repeated steps would drift away from
    // the starting scale. The same is asked of the wheel with Ctrl.
    EXPECT_DOUBLE_EQ(notefield.pixels_per_beat(), zoom);
    wheel(notefield, -120, Qt::ControlModifier);
    EXPECT_LT(notefield.pixels_per_beat(), zoom);
    wheel(notefield, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(notefield.pixels_per_beat(), zoom);

    // A click on the density graph scrolls that measure to the top.
    DensityGraphWidget& graph = *viewer->density_graph;
    const int measures = static_cast<int>(viewer->chart().figures.notes_per_measure.size());
    // Aims at the middle of the fifth measure, so rounding to a whole pixel cannot slip into a
    // neighbour. With 20 measures on a graph 400 wide, x is 90 and the bar spans 80 to 100. That
    // measure has index 4 and starts at beat 4 * 4 = 16, the value expected below.
    const int x = static_cast<int>((4.5 / measures) * graph.width());
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(x, graph.height() / 2));
    EXPECT_DOUBLE_EQ(top(), 16);
}

TEST_F(ChartViewerTest, ViewChartInTheRowsContextMenuOpensThatRow) {
    const QPoint where = row_centre(tree(), 1);
    // QTest's right click sends only the mouse events, so the context menu event that a platform
    // would add is sent by hand afterwards, at the same point.
    QTest::mousePress(tree().viewport(), Qt::RightButton, Qt::NoModifier, where);
    QTest::mouseRelease(tree().viewport(), Qt::RightButton, Qt::NoModifier, where);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, tree().viewport()->mapToGlobal(where));
    QApplication::sendEvent(tree().viewport(), &event);
    QMenu* menu = app.main_frame().row_menu;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* view = menu->actions().constFirst();
    EXPECT_EQ(view->text(), QString("View chart"));
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(menu->actions().at(1), app.main_frame().open_action);
    // The entry is clicked at its place in the menu and not triggered, which needs the menu on
    // screen; hence the wait above.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(view).center());
    AppHarness::settle();

    ChartViewer* viewer = only_viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QString("Ocean Doubles - Ocean (Remix)"));
    EXPECT_EQ(viewer->chart().scene.second_pad_column(), 4);  // a double chart: two pads of four
    const qel::drawing::ColumnShape right{qel::drawing::NoteShape::Arrow, qel::drawing::Direction::Right};
    // Column 7 is the last of the second pad's columns 4 to 7, so the arrow order has to start
    // over on each pad.
    EXPECT_EQ(viewer->chart().scene.pad_layout().shape(7), right);
}

TEST_F(ChartViewerTest, LogoutAndClosingTheWindowCloseEveryViewer) {
    app.main_frame().view_chart(0);
    app.main_frame().view_chart(3);
    std::vector<QPointer<ChartViewer>> viewers;
    // Guards are taken while the viewers are alive; after the logout, plain pointers could not be
    // asked whether their objects still exist.
    for (ChartViewer* viewer : all_viewers()) viewers.emplace_back(viewer);
    // Opening a second chart adds a viewer and does not reuse the first.
    ASSERT_EQ(viewers.size(), 2u);
    AppHarness::click(app.main_frame().logout_button);
    for (const auto& viewer : viewers) EXPECT_TRUE(viewer.isNull());
    EXPECT_NO_THROW(app.login_frame());

    app.sign_in_as_demo();
    app.main_frame().view_chart(1);
    // The logout closed the earlier viewers, so the first one found has to be the one just opened.
    const QPointer<ChartViewer> viewer = all_viewers().at(0);
    app.window.close();
    AppHarness::settle();
    EXPECT_TRUE(viewer.isNull());
}

TEST(ChartViewerFailure, AFailedChartViewIsReportedOnStderrAndOpensNoWindow) {
    // Each setup spoils the demo service's reply to the chart view in one way, and `reported` is
    // what stderr has to name. The last reply is valid JSON with all its members, but "tracks"
    // holds a text where a number belongs, so it fails only when the chart data is read.
    const struct {
        const char* name;
        FailureSetup failures;
        const char* reported;
    } cases[] = {
        {"not JSON", [](demo::Failures& f) { f.not_json = {"/chart/101/view"}; }, "View chart failed: "},
        {"no chart data", [](demo::Failures& f) { f.remove_member["/chart/101/view"] = "/chart_data"; }, "chart_data"},
        {"no song title", [](demo::Failures& f) { f.remove_member["/chart/101/view"] = "/song/title"; }, "title"},
        {"chart data unreadable",
         canned_reply("/chart/101/view", {{"chart", {{"edit_filename", "E"}, {"edit_style", "single"}, {"meter", 1}}},
                                          {"song", {{"title", "T"}, {"subtitle", ""}, {"artist", "A"}}},
                                          {"chart_data", {{"noteData", {{{"version", 1}}}}, {"tracks", "four"}}}}),
         "tracks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a program and a demo service of its own, as the failures are handed over
        // when the harness is built. Sign-in has to work in spite of them.
        AppHarness app(with_failures(c.failures));
        app.sign_in_as_demo();
        // Started after the sign-in, so the text holds only what opening the chart wrote.
        StderrCapture capture;
        double_click(*app.main_frame().tree, 0);
        const std::string errors = capture.text();
        EXPECT_NE(errors.find("QEL Tools: View chart failed: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reported), std::string::npos) << errors;
        // Hidden viewers count as well, so a viewer that was built and then left unshown would
        // fail here.
        EXPECT_TRUE(all_viewers().empty());
        EXPECT_TRUE(app.dialogs.calls.empty());
        EXPECT_NO_THROW(app.main_frame());
    }
}

}  // namespace
}  // namespace qel::app::test
