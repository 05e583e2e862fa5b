// Charts from disk in the chart viewer, as the user opens them: "Open a
// simfile…" (Ctrl+O) on the edit list screen and in a viewer, a file dropped
// on either, the chart picker of a file with several charts, and files that
// cannot be read.
#include "AppHarness.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include "app/ChartViewer.h"
#include "app/FiguresPanel.h"
#include "app/NotefieldArea.h"
#include "app/NoticeLine.h"
#include "archive/ZipWriter.h"
#include "files/FileReading.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <string>
#include <vector>

namespace qel::app::test {
namespace {

// Drives the program's windows with synthetic key presses, triggered actions and drag-and-drop
// events, then checks the viewer that appears or, when none does, the notice line and stderr. A
// new viewer is found by comparing the viewers alive before and after an action, so the list has
// to be taken first. A file dialog gets its answer from a queue in the harness, which has to be
// filled before the action that asks. AppHarness::settle() then lets the opening finish before the
// result is looked up.
const QString fixtures = QStringLiteral(QEL_FIXTURE_DIR "/");

// Goes through QApplication::allWidgets(), which lists hidden widgets too and in no order to rely
// on, so callers must not read an age or a rank into a position.
std::vector<ChartViewer*> all_viewers() {
    std::vector<ChartViewer*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<ChartViewer*>(widget)) found.push_back(viewer);
    return found;
}

// Compares by address, so `before` has to be taken ahead of the action. With several new viewers
// the first one found is returned, and nullptr means that the action opened none.
ChartViewer* newest_viewer(const std::vector<ChartViewer*>& before) {
    for (ChartViewer* viewer : all_viewers())
        if (std::find(before.begin(), before.end(), viewer) == before.end()) return viewer;
    return nullptr;
}

// The picker's rows, each as its texts joined with "|".
std::vector<QString> picker_rows(const QTreeWidget& picker) {
    std::vector<QString> rows;
    for (int index = 0; index < picker.topLevelItemCount(); ++index) {
        QStringList cells;
        for (int column = 0; column < picker.columnCount(); ++column) cells << picker.topLevelItem(index)->text(column);
        rows.push_back(cells.join('|'));
    }
    return rows;
}

// The caption's texts of the chart shown, joined with "|".
QString caption(const ChartViewer& viewer) {
    QStringList texts;
    // isVisible() is also false while the viewer itself is hidden, so the viewer has to be shown
    // first. A hidden label gives "-" and a visible one without text gives nothing: a missing
    // artist reads "chart.json||chart.json", with the separators still in place.
    for (const QLabel* label : {viewer.title_label, viewer.artist_label, viewer.edit_label, viewer.style_label,
                                viewer.difficulty_label, viewer.meter_label})
        texts << (label->isVisible() ? label->text() : QStringLiteral("-"));
    return texts.join('|');
}

// GoogleTest builds a new fixture for each test, so each starts with its own program, dialog
// record and folder.
class ChartFromDisk : public ::testing::Test {
protected:
    void SetUp() override {
        app.sign_in_as_demo();
        // Shortcuts and keyboard focus work only in the active window. A failed wait here is fatal
        // and keeps the test's body from running with keys that would go nowhere.
        app.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window));
    }

    // Ctrl+O pressed where the focus is in `window`, answered with `path`.
    ChartViewer* open_by_keys(QWidget* window, const QString& path) {
        const std::vector<ChartViewer*> before = all_viewers();
        // The answer is queued ahead of the key press because the dialog asks for it while the key
        // is being handled.
        app.dialogs.file_answers.push_back(path);
        // The key goes to the child that holds the window's focus, as a real key would, and to the
        // window itself if no child has it. This also shows that the focused widget does not
        // swallow the shortcut.
        QTest::keyClick(window->focusWidget() != nullptr ? window->focusWidget() : window, Qt::Key_O,
                        Qt::ControlModifier);
        AppHarness::settle();
        return newest_viewer(before);
    }

    // `urls` dragged onto `target` and dropped there; returns whether the
    // drag was taken.
    static bool drop(QWidget* target, const QList<QUrl>& urls) {
        // Both events keep only a pointer to this data, so it has to outlive them; it stays on the
        // stack until the function returns.
        QMimeData data;
        data.setUrls(urls);
        const QPoint where = target->rect().center();
        QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused drag ends here without a drop event, since a target that does not take the
        // drag gets no drop from the platform either.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        AppHarness::settle();  // the file is opened once the drop's handler has returned
        return dropped.isAccepted();
    }

    ChartViewer* drop_file(QWidget* target, const QString& path) {
        const std::vector<ChartViewer*> before = all_viewers();
        // A fatal assertion needs a function that returns void, so a refused drag is only recorded
        // here. The caller then gets nullptr if no viewer came up and decides whether to go on.
        EXPECT_TRUE(drop(target, {QUrl::fromLocalFile(path)}));
        return newest_viewer(before);
    }

    AppHarness app;
    test_support::TempFolder dir;
};

TEST_F(ChartFromDisk, CtrlOOpensASimfileWhoseChartPickerShowsEachChart) {
    ChartViewer* viewer = open_by_keys(&app.window, fixtures + "two-charts.sm");
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].kind, QString("open"));
    EXPECT_EQ(app.dialogs.calls[0].title, QString("Open a simfile"));
    EXPECT_TRUE(app.dialogs.calls[0].filter.contains("*.sm *.ssc *.json *.zip"))
        << app.dialogs.calls[0].filter.toStdString();
    EXPECT_EQ(viewer->parent(), &app.main_frame());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QString("two-charts.sm"));
    EXPECT_EQ(caption(*viewer), QString("Fixture Song|QEL Tools tests|two-charts.sm|dance-single|Medium|Meter 5"));
    EXPECT_EQ(viewer->chart().figures.notes, 8);
    EXPECT_EQ(viewer->chart().scene.notes().size(), 9u);  // the mine too

    ASSERT_NE(viewer->chart_picker, nullptr);
    // Each row reads steps type, difficulty, meter and note count. "dance-single|Medium|5|8"
    // therefore has to agree with the caption's "Meter 5" and with the 8 notes of the figures
    // above.
    EXPECT_EQ(picker_rows(*viewer->chart_picker),
              (std::vector<QString>{"dance-single|Medium|5|8", "dance-single|Hard|9|4"}));
    EXPECT_FALSE(viewer->chart_picker->accessibleName().isEmpty());
    // The file's chart is placed as qel-render places it; F marks the feet.
    EXPECT_TRUE(viewer->chart().feet.placement().none_reason.empty()) << viewer->chart().feet.placement().none_reason;
    viewer->feet_action->trigger();
    EXPECT_TRUE(viewer->notefield->feet_shown());

    // Down in the picker shows the second chart, widgets and caption alike,
    // its feet marked still.
    viewer->chart_picker->setFocus();
    // The key moves the current row from the first chart to the second, and that alone has to
    // switch the chart; no Enter or click follows.
    QTest::keyClick(viewer->chart_picker, Qt::Key_Down);
    EXPECT_EQ(caption(*viewer), QString("Fixture Song|QEL Tools tests|two-charts.sm|dance-single|Hard|Meter 9"));
    // Chart numbers count from 1, so the picker's second row is chart 2.
    EXPECT_EQ(viewer->chart().chart_number, 2);
    EXPECT_EQ(viewer->notefield->pixels_per_beat(), 64);
    // chart() is asked again because it now gives the second chart; its 4 notes match the last
    // cell of that picker row.
    EXPECT_EQ(viewer->chart().scene.notes().size(), 4u);
    EXPECT_TRUE(viewer->notefield->isVisible());
    EXPECT_TRUE(viewer->figures_panel->isVisible());
    EXPECT_TRUE(viewer->notefield->feet_shown());

    // Tab goes from the picker to the new chart's notefield.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    viewer->chart_picker->setFocus();
    QTest::keyClick(viewer->chart_picker, Qt::Key_Tab);
    // The focus is asked of the application, which reports none while its windows are inactive;
    // that is why the viewer had to become active first.
    EXPECT_EQ(QApplication::focusWidget(), viewer->notefield);

    // The viewer's own Ctrl+O opens another file in a viewer of its own, of
    // the same screen.
    ChartViewer* second = open_by_keys(viewer, fixtures + "two-charts.ssc");
    ASSERT_NE(second, nullptr);
    // The parent is the main frame and not the viewer where the key was pressed, so closing the
    // first viewer does not take the second with it.
    EXPECT_EQ(second->parent(), &app.main_frame());
    EXPECT_EQ(all_viewers().size(), 2u);
    EXPECT_EQ(picker_rows(*second->chart_picker),
              (std::vector<QString>{"dance-single|Medium|5|8", "pump-single|Hard|9|1"}));
    EXPECT_EQ(viewer->open_action->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(viewer->open_action->text(), QString("&Open a simfile\u2026"));
}

TEST_F(ChartFromDisk, TheListsContextMenuOffersOpenASimfile) {
    QMenu* menu = app.main_frame().row_menu;
    QAction* open = app.main_frame().open_action;
    ASSERT_TRUE(menu->actions().contains(open));
    EXPECT_EQ(open->text(), QString("Open a simfile\u2026"));
    EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
    // The action is triggered directly, without showing the menu; that the menu holds it was
    // checked above.
    app.dialogs.file_answers.push_back(fixtures + "import-features.sm");
    open->trigger();
    AppHarness::settle();
    ASSERT_EQ(all_viewers().size(), 1u);
    EXPECT_EQ(all_viewers()[0]->windowTitle(), QString("import-features.sm"));

    // A cancelled dialog opens nothing and says nothing.
    StderrCapture capture;
    // The one queued answer went to the first opening, so this dialog has none left to give, which
    // stands for the cancel.
    open->trigger();
    AppHarness::settle();
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(all_viewers().size(), 1u);
    // The second call proves that the dialog was really asked again; without it, the silence
    // checked above would show nothing.
    EXPECT_EQ(app.dialogs.calls.size(), 2u);
}

TEST_F(ChartFromDisk, AFileOfEachKindDroppedOnTheScreenOrAViewerOpens) {
    // The archive gets the same bytes as the fixture file, so its caption and counts must equal
    // those of the plain simfile except for the file name.
    const std::string simfile = files::read_file_bytes(QEL_FIXTURE_DIR "/two-charts.sm");
    {
        // The writer is closed and gone at the end of this block, so the archive is complete on
        // disk before it is dropped. Its second entry is no chart and must not get in the way of
        // the first.
        archive::ZipWriter zip(dir / "Exported.zip");
        zip.add_entry("song.sm", simfile);
        zip.add_entry("song.mp3", "not music");
        zip.close();
    }
    // Two notes, the second in track 5, the last of the six columns counted from 0. The file
    // carries no song data, so the caption falls back to the file name.
    dir.write("chart.json", R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[1,2],"track":5}],)"
                            R"("tracks":6})");
    const struct {
        QString path;
        QString title;
        QString caption;
        std::int64_t notes;
        int charts;
    } cases[] = {
        {fixtures + "two-charts.ssc", "two-charts.ssc",
         "Fixture Song|QEL Tools tests|two-charts.ssc|dance-single|Medium|Meter 5", 8, 2},
        {QString::fromStdString((dir / "Exported.zip").string()), "Exported.zip",
         "Fixture Song|QEL Tools tests|Exported.zip|dance-single|Medium|Meter 5", 8, 2},
        {QString::fromStdString((dir / "chart.json").string()), "chart.json",
         "chart.json||chart.json|chart data, 6 columns||", 2, 1},
        {fixtures + "first-chart-unreadable.sm", "first-chart-unreadable.sm",
         "First chart cut short||first-chart-unreadable.sm|dance-single|Easy|Meter 2", 1, 1},
    };
    // Switches the target on each round: the first and third files go to the main frame, the
    // second and fourth to an open viewer. The frame has to come first, as no viewer exists yet.
    bool on_viewer = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QWidget* target = &app.main_frame();
        if (on_viewer) target = all_viewers().front();
        on_viewer = !on_viewer;
        StderrCapture capture;
        ChartViewer* viewer = drop_file(target, c.path);
        // Read before the assertions so that a failure can print what the program wrote.
        const std::string errors = capture.text();
        ASSERT_NE(viewer, nullptr) << errors;
        EXPECT_EQ(viewer->parent(), &app.main_frame());
        EXPECT_EQ(viewer->windowTitle(), c.title);
        EXPECT_EQ(caption(*viewer), c.caption);
        EXPECT_EQ(viewer->chart().figures.notes, c.notes);
        // Only charts that could be read are counted, so the file with an unreadable first chart
        // has one and still opens.
        EXPECT_EQ(static_cast<int>(viewer->charts().size()), c.charts);
        // The picker exists only for a file with several charts and is nullptr otherwise, so code
        // that uses it has to check.
        EXPECT_EQ(viewer->chart_picker != nullptr, c.charts > 1);
        EXPECT_TRUE(app.dialogs.calls.empty());
        // A chart of the file that cannot be read is named with its line.
        if (c.title == "first-chart-unreadable.sm") {
            EXPECT_NE(errors.find("first-chart-unreadable.sm:4: chart 1 cannot be read"), std::string::npos) << errors;
            ASSERT_NE(NoticeLine::of(viewer), nullptr);
            EXPECT_TRUE(NoticeLine::of(viewer)->text().contains("first-chart-unreadable.sm:4: chart 1 cannot be read"));
        } else {
            EXPECT_EQ(NoticeLine::of(viewer), nullptr);
        }
    }
    // A drag that carries no local file is not taken.
    EXPECT_FALSE(drop(&app.main_frame(), {QUrl("https://example.org/song.sm")}));
    EXPECT_FALSE(drop(all_viewers().front(), {}));
}

TEST_F(ChartFromDisk, AFileThatCannotBeReadIsNamedInTheNoticeLineOfItsWindowAndOpensNoViewer) {
    // The file's only chart ends at the ';' on its line 6.
    const std::string cut =
        "#TITLE:Cut short;\n#BPMS:0.000=120.000;\n\n#NOTES:\n     dance-single:\n"
        "     cut; the rest is not read:\n     Hard:\n     9:\n     0,0,0,0,0:\n1000\n;\n";
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"a chart cut short", dir.write("cut.sm", cut).string(), ":4: chart 1 cannot be read: "},
        {"no such file", (dir / "missing.sm").string(), "missing.sm: "},
        {"chart data that is not JSON", dir.write("broken.json", "{\"noteData\": [").string(), "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StderrCapture capture;
        EXPECT_EQ(drop_file(&app.main_frame(), QString::fromStdString(c.path)), nullptr);
        const std::string errors = capture.text();
        const NoticeLine* notice = NoticeLine::of(&app.window);
        ASSERT_NE(notice, nullptr);
        // The path is part of the expected text, so a notice left over from the case before cannot
        // satisfy the check.
        const QString expected_start = QString("Open a simfile failed: %1").arg(QString::fromStdString(c.path));
        EXPECT_TRUE(notice->text().startsWith(expected_start)) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().contains(c.reason)) << notice->text().toStdString();
        EXPECT_NE(errors.find("QEL Tools: Open a simfile failed: "), std::string::npos) << errors;
        EXPECT_TRUE(all_viewers().empty());
        EXPECT_TRUE(app.dialogs.calls.empty());  // no box
    }

    // From a viewer, the viewer's own notice line says it.
    ChartViewer* viewer = drop_file(&app.main_frame(), fixtures + "two-charts.sm");
    ASSERT_NE(viewer, nullptr);
    app.dialogs.file_answers.push_back(QString::fromStdString((dir / "missing.sm").string()));
    viewer->open_action->trigger();
    AppHarness::settle();
    ASSERT_NE(NoticeLine::of(viewer), nullptr);
    EXPECT_TRUE(NoticeLine::of(viewer)->text().startsWith("Open a simfile failed: "))
        << NoticeLine::of(viewer)->text().toStdString();
    // The failed opening leaves the viewer it was asked from open and adds no other.
    EXPECT_EQ(all_viewers().size(), 1u);
}

}  // namespace
}  // namespace qel::app::test
