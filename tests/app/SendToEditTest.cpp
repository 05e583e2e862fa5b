// "Send to edit…" and "Undo" run directly, against the demo service over real
// TLS with scripted dialogs: what the user is asked, what reaches the service
// (from its log) and what it holds afterwards.
#include "AppHarness.h"

#include "app/ChartViewer.h"
#include "app/SendToEditAction.h"
#include "service/ReplyValues.h"
#include "transfer/ChartImport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "EditListProbe.h"
#include "TempFolder.h"

#include <filesystem>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using demo::RequestKind;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Its first chart: 7 notes (and a mine) that reach the service and a roll
// that does not.
const fs::path simfile_fixture = fs::path(QEL_FIXTURE_DIR) / "two-charts.sm";
// The id the service knows the edit by, as in "//edit/update/101"; the number the user sees for
// the same edit is 5001, so the two must not be mixed up in expectations.
constexpr std::int64_t first_edit = 101;  // row 0: "Ocean (Remix) - Ocean Waves", single

class SendToEdit : public ::testing::Test {
protected:
    // Signing in makes requests of its own. With the log and the dialog record emptied afterwards,
    // the counts in each test cover only what the test itself sets off.
    void SetUp() override {
        app.sign_in_as_demo();
        app.demo.clear_requests();
        app.dialogs.calls.clear();
    }
    MainFrame& frame() { return app.main_frame(); }
    // Each call reads the fixture again and gives a fresh action. Charts are counted from 1, and
    // the second argument is the wording the confirm question repeats after "with".
    SendToEditAction action() {
        return SendToEditAction(frame(), transfer::read_chart_to_import(simfile_fixture, 1, {}),
                                QStringLiteral("chart 1 of two-charts.sm"));
    }
    // Finds the first call of that kind, so a test that repeats a dialog clears the record before
    // looking again. The pointer leads into the `calls` vector and is dead once that is cleared or
    // grows.
    const DialogCall* call_of(const QString& kind) const {
        for (const DialogCall& call : app.dialogs.calls)
            if (call.kind == kind) return &call;
        return nullptr;
    }

    AppHarness app;
};

TEST_F(SendToEdit, ShowsWhatChangesAndSendsNothingWithoutAYes) {
    // A copy, taken before anything is sent, so later changes in the service cannot alter what the
    // test compares with.
    const ordered_json before = *app.demo.stored_chart_data(first_edit);
    // A cancelled choice asks nothing more and sends nothing.
    action().send(&frame());
    EXPECT_EQ(app.dialogs.calls.size(), 1u);
    // Even a fetch of the edit's chart would show in the log: the choice comes before any request.
    EXPECT_TRUE(app.demo.requests().empty());

    app.dialogs.calls.clear();
    // 0 is a real answer, the first item of the list and so edit 101; only an empty queue stands
    // for a cancelled dialog.
    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(false);
    action().send(&frame());

    const DialogCall* choice = call_of("choose");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->items.size(), app.demo.edits(demo::DemoService::demo_gamer_id).size());
    EXPECT_EQ(choice->items.value(0), "5001: Ocean (Remix) - Ocean Waves (Single, difficulty 9)");
    const DialogCall* question = call_of("confirm");
    ASSERT_NE(question, nullptr);
    // Counted from the stored steps with the transfer code's own counter, so the expected text
    // follows the demo data. The 7 on the other side is fixed by the fixture: its roll is not
    // counted.
    const std::string edit_notes = std::to_string(transfer::chart_data_notes(before.dump()));
    EXPECT_EQ(question->text.toStdString(), "Replace the steps of Ocean (Remix) - Ocean Waves, " + edit_notes +
                                                " notes, with chart 1 of two-charts.sm (dance-single, Medium, meter "
                                                "5), 7 notes?");
    const std::string details = question->details.toStdString();
    EXPECT_THAT(details, HasSubstr("Compared (A: the edit's steps now, B: the chart sent):\nA: " + edit_notes +
                                   " notes, B: 7 notes;"));
    EXPECT_THAT(details, HasSubstr("\nmeasure 0: "));
    // Matching the start pins the order too: the warning about the roll comes before the
    // comparison.
    EXPECT_THAT(details, StartsWith("Warning: 1 roll is left out: the service's chart data has no rolls\nCompared"));

    // The edit's chart was fetched; nothing was sent.
    EXPECT_EQ(app.demo.count_requests(RequestKind::chart_view), 1u);
    // The log was not cleared between the two sends, so these counts cover both: the cancelled one
    // fetched nothing, the refused one fetched the chart once to compare it.
    EXPECT_EQ(app.demo.count_requests(RequestKind::edit_update), 0u);
    EXPECT_EQ(*app.demo.stored_chart_data(first_edit), before);
    EXPECT_FALSE(SendToEditAction::can_undo(frame()));
    EXPECT_EQ(call_of("info"), nullptr);
}

TEST_F(SendToEdit, YesSendsTheImportsBodyAndUndoSendsTheOldStepsBack) {
    const ordered_json before = *app.demo.stored_chart_data(first_edit);
    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(true);
    action().send(&frame());

    const auto updates = app.requests_to("//edit/update/101");
    ASSERT_EQ(updates.size(), 1u);
    const transfer::ChartToImport chart = transfer::read_chart_to_import(simfile_fixture, 1, {});
    // Both sides are parsed JSON, so spacing does not matter, but ordered_json still compares the
    // members of an object in their order.
    EXPECT_EQ(*app.demo.stored_chart_data(first_edit), ordered_json::parse(chart.chart_data));
    ASSERT_NE(call_of("info"), nullptr);
    EXPECT_EQ(call_of("info")->text,
              "Successfully sent the chart to Ocean (Remix) - Ocean Waves. Undo sends its steps back.");
    // An assertion that stops the test here, since undo() throws std::logic_error when there are
    // no steps to send back.
    ASSERT_TRUE(SendToEditAction::can_undo(frame()));

    // Without this, call_of("info") below would find the message of the send instead of that of
    // the undo.
    app.dialogs.calls.clear();
    SendToEditAction::undo(frame(), &frame());
    EXPECT_EQ(*app.demo.stored_chart_data(first_edit), before);
    EXPECT_FALSE(SendToEditAction::can_undo(frame()));
    ASSERT_NE(call_of("info"), nullptr);
    EXPECT_EQ(call_of("info")->text, "The steps of Ocean (Remix) - Ocean Waves are back as they were.");

    // The body is the one the "Import chart" button sends for the same file.
    select_row(*frame().tree, 0);
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    AppHarness::click(frame().import_button);
    const auto all_updates = app.requests_to("//edit/update/101");
    // The send, the undo and the button's import each made one update, in that order. So index 2
    // is the import and index 0 the send, and their bodies are compared as raw text.
    ASSERT_EQ(all_updates.size(), 3u);
    EXPECT_EQ(all_updates[2].body, updates[0].body);
}

// A chart of a file is sent as the import reads it: the chosen chart of a
// simfile, or chart data written again in the import's form.
TEST_F(SendToEdit, AChartOfAFileIsReadAsTheImportReadsIt) {
    const test_support::TempFolder dir;
    const ordered_json edit_102 = *app.demo.stored_chart_data(102);
    // This file holds chart data instead of a simfile, indented by two spaces; its expected result
    // therefore comes from chart_data_to_import.
    const fs::path chart_data_file = dir.write("steps.json", edit_102.dump(2));
    const struct {
        fs::path path;
        int chart;
        std::string source;
        std::string expected_chart_data;
    } cases[] = {
        {simfile_fixture, 2, "chart 2 of two-charts.sm",
         transfer::read_chart_to_import(simfile_fixture, 2, {}).chart_data},
        {chart_data_file, 1, "chart 1 of steps.json", transfer::chart_data_to_import(edit_102.dump(), "").chart_data},
    };
    // Both cases send to edit 101 and the request log is kept between them, which is why the
    // update checked is the last one, back().
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        app.dialogs.calls.clear();
        app.dialogs.choice_answers.push_back(0);
        app.dialogs.confirm_answers.push_back(true);
        SendToEditAction::of_file(frame(), QString::fromStdString(c.path.string()), c.chart).send(&frame());
        ASSERT_NE(call_of("confirm"), nullptr);
        EXPECT_THAT(call_of("confirm")->text.toStdString(), HasSubstr(" with " + c.source + " ("));
        EXPECT_EQ(app.requests_to("//edit/update/101").back().json().at("chart_data"),
                  ordered_json::parse(c.expected_chart_data));
    }
    // The file is read when the action is made, so the failure comes before any dialog or request.
    // A try block is used because the message has to name the file.
    try {
        SendToEditAction::of_file(frame(), QString::fromStdString((dir / "gone.sm").string()), 1);
        ADD_FAILURE() << "no failure for a file that is not there";
    } catch (const std::exception& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("gone.sm"));
    }
}

// The viewer of a chart from disk offers both in its Chart menu; an edit's
// viewer offers no "Send to edit…".
TEST_F(SendToEdit, TheViewerOfAChartFromDiskSendsAndUndoes) {
    const ordered_json before = *app.demo.stored_chart_data(first_edit);
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    frame().open_action->trigger();
    AppHarness::settle();
    ChartViewer* viewer = nullptr;
    // Viewers are windows of their own, so they are searched for among the application's top-level
    // widgets; from_file() tells a chart from disk from an edit's.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ChartViewer*>(widget); found && found->chart().from_file()) viewer = found;
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->chart_menu->actions().contains(viewer->send_action));
    ASSERT_TRUE(viewer->chart_menu->actions().contains(viewer->undo_action));
    EXPECT_EQ(viewer->send_action->text(), "Se&nd to edit\u2026");
    EXPECT_EQ(viewer->undo_action->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_TRUE(viewer->send_action->isEnabled());
    // Nothing has been sent yet. The action becomes enabled only after the confirmed send below,
    // not after the refused one.
    EXPECT_FALSE(viewer->undo_action->isEnabled());

    app.dialogs.calls.clear();
    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(false);
    viewer->send_action->trigger();
    ASSERT_NE(call_of("confirm"), nullptr);
    EXPECT_THAT(call_of("confirm")->text.toStdString(), HasSubstr("with chart 1 of two-charts.sm ("));
    EXPECT_EQ(app.demo.count_requests(RequestKind::edit_update), 0u) << "answered No: nothing sent";
    EXPECT_FALSE(viewer->undo_action->isEnabled());

    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(true);
    viewer->send_action->trigger();
    // Checked before the undo, which sends an update of its own.
    EXPECT_EQ(app.demo.count_requests(RequestKind::edit_update), 1u);
    // Shows that the send really changed the steps; otherwise the comparison after the undo would
    // pass without proving anything.
    EXPECT_NE(*app.demo.stored_chart_data(first_edit), before);
    ASSERT_TRUE(viewer->undo_action->isEnabled());
    viewer->undo_action->trigger();
    EXPECT_EQ(*app.demo.stored_chart_data(first_edit), before);
    EXPECT_FALSE(viewer->undo_action->isEnabled());

    // view_chart takes the row of the list, edit_viewer the edit's id: row 0 is edit 101.
    frame().view_chart(0);
    ChartViewer* edit_viewer = frame().edit_viewer(101);
    ASSERT_NE(edit_viewer, nullptr);
    EXPECT_FALSE(edit_viewer->send_action->isEnabled());
}

// Undo after Logout has nothing to send back: the steps went with the screen.
TEST_F(SendToEdit, TheReplacedStepsGoWithLogout) {
    app.dialogs.choice_answers.push_back(0);
    app.dialogs.confirm_answers.push_back(true);
    action().send(&frame());
    ASSERT_TRUE(SendToEditAction::can_undo(frame()));
    AppHarness::click(frame().logout_button);
    // The same account signs in again, so the steps are shown to belong to the screen that was
    // closed and not to the account.
    app.sign_in_as_demo();
    EXPECT_FALSE(SendToEditAction::can_undo(frame()));
    EXPECT_THROW(SendToEditAction::undo(frame(), &frame()), std::logic_error);
}

}  // namespace
}  // namespace qel::app::test
