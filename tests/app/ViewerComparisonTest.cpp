// "Compare with…" in the chart viewer: a chart from disk against another
// file's chart or one of the account's edits, the marks read from the
// notefield's pixels at the places of the fixture's removed, added and
// changed notes, and the list of the measures that differ, which scrolls to
// the measure chosen.
#include "AppHarness.h"
#include "TempFolder.h"

#include "app/ChartViewer.h"
#include "app/NotefieldArea.h"
#include "convert/SmToQel.h"
#include "drawing/NotefieldStyle.h"
#include "simfile/SimfileReader.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

namespace qel::app::test {
namespace {

using nlohmann::ordered_json;

// Sixteen measures of quarter notes walking the four columns. B, the chart the
// viewer shows, has the tap at beat 1 (column 1) taken out, a mine where A has
// the tap at beat 49 (column 1) and a tap put in at beat 50 (column 3, a jump
// with A's tap there): measures 0 and 12 differ.
std::string simfile_text(bool b) {
    std::string notes;
    for (int measure = 0; measure < 16; ++measure) {
        std::vector<std::string> rows{"1000", "0100", "0010", "0001"};
        if (b && measure == 0) rows[1] = "0000";
        if (b && measure == 12) rows[1] = "0M00", rows[2] = "0011";
        for (const std::string& row : rows) notes += row + "\n";
        notes += measure < 15 ? ",\n" : ";\n";
    }
    return "#TITLE:Walk;\n#BPMS:0.000=120.000;\n#OFFSET:0;\n#NOTES:\n     dance-single:\n     walk:\n     Hard:\n"
           "     6:\n     0,0,0,0,0:\n" +
           notes;
}

const drawing::NotefieldStyle style;

// The pixels within `half` of `centre` that are exactly `colour` in `after`
// and were not in `before`: what a mark added there.
int marked_pixels(const QImage& before, const QImage& after, QPointF centre, int half, const QColor& colour) {
    int count = 0;
    for (int y = static_cast<int>(centre.y()) - half; y <= static_cast<int>(centre.y()) + half; ++y) {
        for (int x = static_cast<int>(centre.x()) - half; x <= static_cast<int>(centre.x()) + half; ++x) {
            if (!after.rect().contains(x, y)) continue;
            if (after.pixelColor(x, y) == colour && before.pixelColor(x, y) != colour) ++count;
        }
    }
    return count;
}

// The same over the number margin, left of the lanes, at the height of `beat`.
int margin_pixels(const NotefieldArea& notefield, const QImage& before, const QImage& after, double beat) {
    const QPointF lane = notefield.lane_centre(beat, 0);
    const int margin_right = static_cast<int>(lane.x() - notefield.lane_width() / 2) - 1;
    int count = 0;
    for (int y = static_cast<int>(lane.y()) - 3; y <= static_cast<int>(lane.y()) + 3; ++y)
        for (int x = 0; x < margin_right; ++x)
            if (after.pixelColor(x, y) == style.diff_measure && before.pixelColor(x, y) != style.diff_measure) ++count;
    return count;
}

QImage notefield_image(const ChartViewer& viewer) { return viewer.notefield->viewport()->grab().toImage(); }

std::vector<QString> list_texts(const QListWidget& list) {
    std::vector<QString> texts;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text());
    return texts;
}

class ViewerComparison : public ::testing::Test {
protected:
    void SetUp() override {
        app.sign_in_as_demo();
        a_path = QString::fromStdString(dir.write("a.sm", simfile_text(false)).string());
        b_path = QString::fromStdString(dir.write("b.sm", simfile_text(true)).string());
        app.dialogs.file_answers.push_back(b_path);
        app.main_frame().open_simfile(&app.main_frame());
        AppHarness::settle();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ChartViewer*>(widget)) viewer = found;
        ASSERT_NE(viewer, nullptr);
        viewer->resize(960, 720);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        AppHarness::settle();
    }

    AppHarness app;
    test_support::TempFolder dir;
    QString a_path, b_path;
    ChartViewer* viewer = nullptr;
};

TEST_F(ViewerComparison, MarksLieAtTheChangedNotesAndTheMeasureListJumpsToThem) {
    const QImage plain_top = notefield_image(*viewer);
    EXPECT_FALSE(viewer->comparison_panel->isVisible());
    EXPECT_FALSE(viewer->stop_comparing_action->isEnabled());
    app.dialogs.file_answers.push_back(a_path);
    viewer->compare_file_action->trigger();
    AppHarness::settle();
    ASSERT_TRUE(viewer->comparison().has_value());
    EXPECT_EQ(app.dialogs.calls.back().title, QString("Compare with a chart from a file"));
    EXPECT_TRUE(viewer->comparison_panel->isVisible());
    EXPECT_EQ(viewer->comparison_label->text(),
              QString("Against A (a.sm): 1 added, 1 removed, 1 changed in 2 measures; timing the same"));
    EXPECT_EQ(list_texts(*viewer->differing_measures),
              (std::vector<QString>{"Measure 0: 1 removed", "Measure 12: 1 added, 1 changed"}));
    EXPECT_FALSE(viewer->differing_measures->accessibleName().isEmpty());
    EXPECT_FALSE(viewer->comparison_key->accessibleName().isEmpty());

    // The removed tap's outline where it was; nothing at an unchanged tap;
    // the margin's bar beside measure 0, none beside measure 1.
    NotefieldArea& notefield = *viewer->notefield;
    const QImage marked_top = notefield_image(*viewer);
    const int half = static_cast<int>(notefield.lane_width() / 2) - 3;  // inside the lane
    EXPECT_GT(marked_pixels(plain_top, marked_top, notefield.lane_centre(1, 1), half, style.diff_removed), 20);
    EXPECT_EQ(marked_pixels(plain_top, marked_top, notefield.lane_centre(4, 0), half, style.diff_removed), 0);
    EXPECT_EQ(marked_pixels(plain_top, marked_top, notefield.lane_centre(4, 0), half, style.diff_added), 0);
    EXPECT_GT(margin_pixels(notefield, plain_top, marked_top, 2), 10);
    EXPECT_EQ(margin_pixels(notefield, plain_top, marked_top, 6), 0);

    // A click on measure 12 scrolls it to the top: the added tap framed in
    // green, the tap made a mine in magenta.
    QListWidgetItem* measure_12 = viewer->differing_measures->item(1);
    QTest::mouseClick(viewer->differing_measures->viewport(), Qt::LeftButton, Qt::NoModifier,
                      viewer->differing_measures->visualItemRect(measure_12).center());
    AppHarness::settle();
    EXPECT_DOUBLE_EQ(notefield.visible_beats().first, 48);
    const QImage marked_12 = notefield_image(*viewer);
    viewer->stop_comparing_action->trigger();
    AppHarness::settle();
    EXPECT_FALSE(viewer->comparison().has_value());
    EXPECT_FALSE(viewer->comparison_panel->isVisible());
    const QImage plain_12 = notefield_image(*viewer);
    EXPECT_GT(marked_pixels(plain_12, marked_12, notefield.lane_centre(50, 3), half, style.diff_added), 20);
    EXPECT_EQ(marked_pixels(plain_12, marked_12, notefield.lane_centre(50, 2), half, style.diff_added), 0);
    EXPECT_GT(marked_pixels(plain_12, marked_12, notefield.lane_centre(49, 1), half, style.diff_changed), 20);
    EXPECT_EQ(marked_pixels(plain_12, marked_12, notefield.lane_centre(48, 0), half, style.diff_changed), 0);
    EXPECT_GT(margin_pixels(notefield, plain_12, marked_12, 49.5), 10);

    // Up in the list steps back to measure 0.
    app.dialogs.file_answers.push_back(a_path);
    viewer->compare_file_action->trigger();
    AppHarness::settle();
    viewer->differing_measures->setCurrentRow(1);
    EXPECT_DOUBLE_EQ(notefield.visible_beats().first, 48);
    QTest::keyClick(viewer->differing_measures, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(notefield.visible_beats().first, 0);

    // Zoomed out, in columns of measures, every column carries its marks.
    while (!notefield.in_columns()) notefield.zoom_out();
    notefield.scroll_to_beat(48);
    ASSERT_GT(notefield.visible_beats().second, 50);
    const QImage marked_columns = notefield_image(*viewer);
    viewer->stop_comparing_action->trigger();
    const QImage plain_columns = notefield_image(*viewer);
    const int narrow = static_cast<int>(notefield.lane_width() / 2) - 3;
    EXPECT_GT(marked_pixels(plain_columns, marked_columns, notefield.lane_centre(49, 1), narrow, style.diff_changed),
              10);
    EXPECT_GT(marked_pixels(plain_columns, marked_columns, notefield.lane_centre(50, 3), narrow, style.diff_added), 10);
}

TEST_F(ViewerComparison, AgainstOneOfTheAccountsEditsOrAChartOfAFileWithSeveral) {
    const simfile::SmSimfile a = simfile::read_simfile(simfile_text(false), "a.sm");
    app.demo.set_chart_data(102, ordered_json::parse(convert::convert_sm_to_qel_text(a.charts.front())));
    app.dialogs.choice_answers.push_back(1);  // the list's second row: edit 102
    viewer->compare_edit_action->trigger();
    AppHarness::settle();
    ASSERT_EQ(app.requests_to("/chart/102/view").size(), 1u);
    ASSERT_EQ(app.dialogs.calls.back().kind, QString("choose"));
    EXPECT_EQ(app.dialogs.calls.back().items.size(), static_cast<qsizetype>(app.main_frame().edits.size()));
    ASSERT_TRUE(viewer->comparison().has_value());
    const ChartComparison& with_edit = *viewer->comparison();
    EXPECT_EQ(with_edit.against, QString::fromStdString(app.main_frame().edits[1]["edit_filename"]));
    EXPECT_EQ(with_edit.added + with_edit.removed + with_edit.changed, 3u);
    EXPECT_EQ(with_edit.marks.measures, (std::vector<std::int64_t>{0, 12}));

    // A file with several charts: the chart is asked for; a cancelled choice
    // keeps the comparison shown.
    const QString two_charts = QStringLiteral(QEL_FIXTURE_DIR "/two-charts.sm");
    app.dialogs.file_answers.push_back(two_charts);
    viewer->compare_file_action->trigger();
    AppHarness::settle();
    EXPECT_EQ(app.dialogs.calls.back().kind, QString("choose"));
    EXPECT_EQ(viewer->comparison()->against, with_edit.against);
    app.dialogs.file_answers.push_back(two_charts);
    app.dialogs.choice_answers.push_back(1);
    viewer->compare_file_action->trigger();
    AppHarness::settle();
    ASSERT_EQ(app.dialogs.calls.back().kind, QString("choose"));
    EXPECT_EQ(app.dialogs.calls.back().items,
              (QStringList{"Chart 1: dance-single, Medium, 5 (8 notes)", "Chart 2: dance-single, Hard, 9 (4 notes)"}));
    EXPECT_EQ(viewer->comparison()->against, QString("two-charts.sm, chart 2"));
    EXPECT_EQ(viewer->comparison()->removed, 3u);  // A's jump at beat 0 but for B's tap in column 0
    EXPECT_EQ(viewer->comparison()->summary(),
              QString("Against A (two-charts.sm, chart 2): 63 added, 3 removed, 0 changed in 16 measures; "
                      "timing differs"));  // another offset

    // A chart against itself.
    app.dialogs.file_answers.push_back(b_path);
    viewer->compare_file_action->trigger();
    AppHarness::settle();
    EXPECT_EQ(viewer->comparison_label->text(), QString("Against A (b.sm): the same notes; timing the same"));
    EXPECT_EQ(viewer->differing_measures->count(), 0);
}

}  // namespace
}  // namespace qel::app::test
