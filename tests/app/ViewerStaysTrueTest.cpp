// Viewers of the service's edits stay true: one viewer an edit, raised when
// the edit is opened again, and reloaded when an import replaces its steps.
#include "AppHarness.h"
#include "EditListProbe.h"

#include "StderrCapture.h"

#include "app/ChartViewer.h"
#include "app/NotefieldArea.h"
#include "app/NoticeLine.h"
#include "app/SendToEditAction.h"
#include "transfer/ChartImport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <vector>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;

std::vector<ChartViewer*> all_viewers() {
    std::vector<ChartViewer*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<ChartViewer*>(widget)) found.push_back(viewer);
    return found;
}

class ViewerStaysTrue : public ::testing::Test {
protected:
    void SetUp() override { app.sign_in_as_demo(); }
    MainFrame& frame() { return app.main_frame(); }

    AppHarness app;
};

TEST_F(ViewerStaysTrue, OpeningAnEditAgainRaisesItsViewer) {
    frame().view_chart(0);
    ASSERT_EQ(all_viewers().size(), 1u);
    const QPointer<ChartViewer> first = all_viewers().front();
    first->showMinimized();
    app.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window));

    frame().view_chart(0);
    EXPECT_EQ(all_viewers().size(), 1u) << "no second window";
    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 1u) << "nothing requested again";
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));

    // Another edit opens a viewer of its own; a closed viewer opens anew.
    frame().view_chart(1);
    EXPECT_EQ(all_viewers().size(), 2u);
    first->close();
    AppHarness::settle();
    ASSERT_TRUE(first.isNull());
    frame().view_chart(0);
    EXPECT_EQ(all_viewers().size(), 2u);
    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 2u);
}

// Its first chart: 7 notes (taps, a jump, a hold) and a mine reach the service.
const fs::path simfile_fixture = fs::path(QEL_FIXTURE_DIR) / "two-charts.sm";

TEST_F(ViewerStaysTrue, AnImportReloadsTheEditsViewerInPlace) {
    frame().view_chart(0);
    const QPointer<ChartViewer> viewer = all_viewers().at(0);
    const std::int64_t notes_before = viewer->chart().figures.notes;
    ASSERT_NE(notes_before, 7);
    viewer->notefield->zoom_in();
    viewer->feet_action->setChecked(true);
    const double zoom = viewer->notefield->pixels_per_beat();

    select_row(*frame().tree, 0);
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    AppHarness::click(frame().import_button);

    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 2u) << "the chart asked for again";
    ASSERT_FALSE(viewer.isNull()) << "the same window";
    EXPECT_EQ(all_viewers().size(), 1u);
    EXPECT_EQ(viewer->chart().figures.notes, 7);
    EXPECT_EQ(viewer->notefield->pixels_per_beat(), zoom);
    EXPECT_TRUE(viewer->notefield->feet_shown());
    EXPECT_TRUE(viewer->notefield->isVisible());
    EXPECT_EQ(app.dialogs.calls.back().text, "Successfully imported chart.");

    // "Send to edit…" and "Undo" keep it true as well.
    SendToEditAction send(frame(), transfer::chart_data_to_import(app.demo.stored_chart_data(102)->dump(), "102"),
                          QStringLiteral("edit 102"));
    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(true);
    send.send(viewer);
    EXPECT_EQ(viewer->chart().figures.notes, transfer::chart_data_notes(app.demo.stored_chart_data(102)->dump()));
    SendToEditAction::undo(frame(), viewer);
    EXPECT_EQ(viewer->chart().figures.notes, 7);
    EXPECT_EQ(app.requests_to("/chart/101/view").size(), 5u);
}

// A reload that fails leaves the viewer with the chart it showed and says
// why in the viewer; the import's own result stands.
TEST_F(ViewerStaysTrue, AFailedReloadIsTheViewersOwnNotice) {
    frame().view_chart(0);
    const QPointer<ChartViewer> viewer = all_viewers().at(0);
    const std::int64_t notes_before = viewer->chart().figures.notes;
    demo::Failures failures;
    failures.not_json = {"/chart/101/view"};
    app.demo.set_failures(failures);

    select_row(*frame().tree, 0);
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    const StderrCapture capture;
    AppHarness::click(frame().import_button);

    EXPECT_EQ(app.dialogs.calls.back().text, "Successfully imported chart.");
    ASSERT_FALSE(viewer.isNull());
    EXPECT_EQ(viewer->chart().figures.notes, notes_before);
    NoticeLine* notice = NoticeLine::of(viewer);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Reloading the chart failed: chart view: reply is not JSON (HTTP 502)");
    EXPECT_EQ(NoticeLine::of(&app.window)->text(),
              "Warning: 1 roll is left out: the service's chart data has no rolls");
}

}  // namespace
}  // namespace qel::app::test
