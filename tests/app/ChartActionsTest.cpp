// "Import chart" and "Export chart" clicked as the user does, against the demo
// service over real TLS, with scripted dialogs. Archives are read back with
// libarchive.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "ZipReader.h"
#include "service/ReplyValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <fstream>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using ::testing::HasSubstr;

// Two charts: the first has 8 notes that reach the service (taps, a jump, a
// hold, a mine; its roll does not), the second would give 4.
const fs::path simfile_fixture = fs::path(QEL_FIXTURE_DIR) / "two-charts.sm";

// Signs in and selects the first edit before each test, then drives the import and export buttons.
// Dialog answers are queued before a click, because the click returns only when the action has
// ended; what the action did is read afterwards from the recorded dialogs, the logged requests and
// the files in `dir`.
class ChartActions : public test_support::TempFolderTest {
protected:
    // Options have to come through the constructor: the demo service starts with `app`, before
    // SetUp signs in.
    explicit ChartActions(demo::DemoOptions options = {}) : app(std::move(options)) {}

    void SetUp() override {
        app.sign_in_as_demo();
        select_row(0);
        // Both logs are emptied last, so that the tests count only the dialogs and requests of
        // their own clicks, not those of the sign-in.
        app.dialogs.calls.clear();
        app.demo.clear_requests();
    }

    void select_row(int row) {
        // The viewport, not the tree itself, receives the mouse events for rows, and the position
        // is given in its coordinates.
        QTreeView& tree = *app.main_frame().tree;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, row_centre(tree, row));
    }
    // Returns a copy, which a test may alter without touching the window's list.
    ordered_json selected_edit() { return app.main_frame().get_selected_edit(); }

    // Clicks a button and returns what reached the standard error stream.
    std::string click(QPushButton* button) {
        // Capturing starts just before the click, so text written earlier is not part of the
        // result.
        StderrCapture capture;
        AppHarness::click(button);
        return capture.text();
    }
    std::string click_import() { return click(app.main_frame().import_button); }
    std::string click_export() { return click(app.main_frame().export_button); }

    std::vector<std::string> entry_names(const fs::path& path) {
        std::vector<std::string> names;
        for (const auto& e : qel::test_support::read_zip(path)) names.push_back(e.name);
        return names;
    }

    // Checks that no message box was shown. File dialogs ("open", "save") are recorded in the same
    // list and are allowed; an unexpected box is reported with its text.
    void expect_no_box() {
        for (const auto& call : app.dialogs.calls) {
            EXPECT_NE(call.kind, "error") << call.text.toStdString();
            EXPECT_NE(call.kind, "info") << call.text.toStdString();
        }
    }

    AppHarness app;
};

TEST_F(ChartActions, ImportUploadsTheFirstChartAndSaysSo) {
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    const std::string errors = click_import();
    // The fixture's first chart has a roll, and a tap inside it: both named
    // on the standard error stream only (the roll as left out, the tap as
    // the check's error), the dialogs are those of any import and the chart
    // is sent all the same.
    EXPECT_EQ(errors, "warning: 1 roll is left out: the service's chart data has no rolls\n" +
                          simfile_fixture.string() +
                          ": error note-in-hold measure 1 beat 3 (line 20): a tap on column 3 while its roll from "
                          "measure 1 beat 2 is active\n");

    // An assertion rather than an expectation, because the lines below index both calls.
    ASSERT_EQ(app.dialogs.calls.size(), 2u);
    EXPECT_EQ(app.dialogs.calls[0].kind, "open");
    EXPECT_EQ(app.dialogs.calls[0].title, "Choose a simfile");
    EXPECT_EQ(app.dialogs.calls[0].filter, "Simfiles (*.sm)");
    EXPECT_EQ(app.dialogs.calls[1].kind, "info");
    EXPECT_EQ(app.dialogs.calls[1].title, "Success");
    EXPECT_EQ(app.dialogs.calls[1].text, "Successfully imported chart.");

    const std::string id = service::id_text(selected_edit().at("id"));
    // requests_to compares whole paths, so the doubled slash is part of what is checked: an update
    // sent to "/edit/update/" would not be found.
    const auto updates = app.requests_to("//edit/update/" + id);
    ASSERT_EQ(updates.size(), 1u);
    const ordered_json body = updates[0].json();
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    // ordered_json keeps the members as they were sent, so this checks their order as well as
    // their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"chart_data", "apiVersion", "auth_gamer", "auth_token"}));
    EXPECT_EQ(body.at("apiVersion"), 6);
    EXPECT_EQ(body.at("auth_gamer"), app.main_frame().auth_gamer);
    EXPECT_EQ(body.at("auth_token"), app.main_frame().auth_token);
    EXPECT_EQ(body.at("chart_data").at("tracks"), 4);
    const ordered_json expected_notes = ordered_json::parse(R"([
        {"version": 1},
        {"beat": [0, 1], "track": 0},
        {"beat": [1, 1], "track": 1},
        {"beat": [1, 1], "track": 0, "len": [2, 1]},
        {"beat": [0, 1], "track": 2},
        {"beat": [1, 1], "track": 3},
        {"beat": [2, 1], "track": 0, "mine": true},
        {"beat": [2, 1], "track": 0},
        {"beat": [0, 1], "track": 3}])");
    // The first element holds the version; the other eight are the notes, with "len" marking the
    // hold and "mine" the mine. The roll has no element. Arrays compare element by element, so a
    // note out of order fails too.
    EXPECT_EQ(body.at("chart_data").at("noteData"), expected_notes);
}

TEST_F(ChartActions, RefusedImportShowsTheErrorBox) {
    // The current switches are read, changed and set again, so that the others keep their values.
    auto failures = app.demo.failures();
    failures.refuse_update = true;
    app.demo.set_failures(failures);
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    click_import();
    // The file dialog and one box: the refusal must replace the success message, not add to it.
    ASSERT_EQ(app.dialogs.calls.size(), 2u);
    EXPECT_EQ(app.dialogs.calls[1].kind, "error");
    EXPECT_EQ(app.dialogs.calls[1].title, "Error");
    EXPECT_EQ(app.dialogs.calls[1].text, "Failed to import chart.");
}

TEST_F(ChartActions, ImportFailuresEndTheActionOnStandardErrorWithoutABox) {
    const fs::path no_chart = dir / "no-chart.sm";
    // The ";" after "a" ends the NOTES value after two fields, so the file can be opened but holds
    // no complete chart.
    std::ofstream(no_chart) << "#TITLE:x;\n#NOTES:dance-single:a;b:Easy:1:0:1000;\n";
    // A cancelled dialog, a file that does not exist and a file without a usable chart: three ways
    // to fail before the upload.
    const QString cases[] = {QString(), QString::fromStdString((dir / "missing.sm").string()),
                             QString::fromStdString(no_chart.string())};
    for (const QString& answer : cases) {
        SCOPED_TRACE(answer.toStdString());
        app.dialogs.calls.clear();
        // For the cancelled case nothing is queued, so the dialog has no file to give.
        if (!answer.isEmpty()) app.dialogs.file_answers.push_back(answer);
        const std::string errors = click_import();
        EXPECT_THAT(errors, HasSubstr("Import chart failed"));
        expect_no_box();
        EXPECT_TRUE(app.demo.requests().empty()) << "nothing is sent";
        // The button must be usable again after a failure, or the user could not try another file.
        EXPECT_TRUE(app.main_frame().import_button->isEnabled());
    }
}

TEST_F(ChartActions, ExportWritesTheArchiveAndSaysSo) {
    const fs::path out = dir / "edit.zip";
    app.dialogs.file_answers.push_back(QString::fromStdString(out.string()));
    // Taken before the click, so the name and id below are those of the edit that was selected
    // when the export began.
    const ordered_json edit = selected_edit();
    EXPECT_EQ(click_export(), "");

    ASSERT_EQ(app.dialogs.calls.size(), 2u);
    const DialogCall& save = app.dialogs.calls[0];
    EXPECT_EQ(save.kind, "save");
    EXPECT_EQ(save.title, "Export edit as...");
    EXPECT_EQ(save.filter, "Zip files (*.zip)");
    EXPECT_EQ(save.default_suffix, "zip");
    // The name is proposed without an added ".zip"; the extension reaches the dialog separately,
    // as its default suffix.
    EXPECT_EQ(save.proposed_name.toStdString(), edit.at("edit_filename").get<std::string>());
    EXPECT_EQ(app.dialogs.calls[1].kind, "info");
    EXPECT_EQ(app.dialogs.calls[1].title, "Success");
    EXPECT_EQ(app.dialogs.calls[1].text, "Successfully exported chart.");

    const auto view = app.requests_to("/chart/" + service::id_text(edit.at("id")) + "/view");
    ASSERT_EQ(view.size(), 1u);
    const ordered_json view_body = view[0].json();
    std::vector<std::string> keys;
    for (const auto& [key, value] : view_body.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"apiVersion", "auth_gamer", "auth_token"}));
    // The simfile comes first and the cover last;
    // FailedDownloadLeavesThePartialArchiveInPlaceOfTheOldFile relies on this order.
    EXPECT_EQ(entry_names(out), (std::vector<std::string>{"song.sm", "song.mp3", "cdtitle.png"}));
}

TEST_F(ChartActions, CancelledSaveDialogWritesNothingAfterTheChartViewRequest) {
    // No answer is queued, which makes the save dialog a cancelled one. The view request has been
    // sent by then, since the proposed name comes from its reply.
    const std::string errors = click_export();
    EXPECT_THAT(errors, HasSubstr("Export chart failed"));
    expect_no_box();
    EXPECT_EQ(app.requests_to("/chart/" + service::id_text(selected_edit().at("id")) + "/view").size(), 1u);
    // Neither an archive nor a temporary file may be left behind.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ChartActions, UnwritablePathLeavesAnExistingFileAsItWas) {
    // A failure after the dialog but before the archive exists: the chosen
    // file is left alone. A folder path cannot be created as a file.
    const fs::path old_file = dir / "old.zip";
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the export starts.
    std::ofstream(old_file) << "precious";
    app.dialogs.file_answers.push_back(QString::fromStdString(dir.string()));
    EXPECT_THAT(click_export(), HasSubstr("Export chart failed"));
    expect_no_box();
    std::ifstream in(old_file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "precious");
}

TEST_F(ChartActions, FailedDownloadLeavesThePartialArchiveInPlaceOfTheOldFile) {
    const ordered_json song = app.demo.songs().at(service::id_text(selected_edit().at("song_id")));
    auto failures = app.demo.failures();
    // The song record gives the path without a leading "/", while the switches are keyed by the
    // request's path, which has one.
    failures.error_status["/" + song.at("music").get<std::string>()] = 404;
    app.demo.set_failures(failures);
    const fs::path out = dir / "old.zip";
    std::ofstream(out) << "old archive";
    app.dialogs.file_answers.push_back(QString::fromStdString(out.string()));
    EXPECT_THAT(click_export(), HasSubstr("Export chart failed"));
    expect_no_box();
    // song.sm was complete when the music failed, and the cover's turn never came. That the file
    // reads as an archive at all shows that the old text was replaced.
    EXPECT_EQ(entry_names(out), std::vector<std::string>{"song.sm"});
}

TEST_F(ChartActions, ProposedNameStaysInTheDialogsFolder) {
    // The name comes from the service; a "/" in it must not lead elsewhere.
    ordered_json edit = selected_edit();
    const std::string id = service::id_text(edit.at("id"));
    const ordered_json song = app.demo.songs().at(service::id_text(edit.at("song_id")));
    // Each "/" becomes "_" while dots stay, so the four slashes of the first name give four
    // underscores. ".." has no slash to replace and gets "_" in front; a number is proposed as its
    // digits.
    const struct {
        ordered_json name;
        const char* proposed;
    } cases[] = {{"../../home/x/.profile", ".._.._home_x_.profile"},
                 {"..", "_.."},
                 {"Plain Name", "Plain Name"},
                 {20481, "20481"}};
    for (const auto& c : cases) {
        edit["edit_filename"] = c.name;
        auto failures = app.demo.failures();
        // Assigned under the same path in each round, so the reply of the previous case is
        // replaced.
        failures.canned["/chart/" + id + "/view"] = demo::CannedReply{
            200, "application/json",
            ordered_json{{"chart", edit}, {"song", song}, {"chart_data", *app.demo.stored_chart_data(edit.at("id"))}}
                .dump()};
        app.demo.set_failures(failures);
        app.dialogs.calls.clear();
        // With no answer queued the export ends at the save dialog, which is far enough: the
        // proposed name has been recorded by then.
        click_export();
        ASSERT_FALSE(app.dialogs.calls.empty());
        EXPECT_EQ(app.dialogs.calls[0].proposed_name.toStdString(), c.proposed);
    }
}

// The same fixture with a demo service whose view reply for edit 101 lacks its `chart` member from
// the start.
class ChartActionsWithoutChart : public ChartActions {
protected:
    ChartActionsWithoutChart()
        : ChartActions(with_failures([](demo::Failures& f) { f.remove_member["/chart/101/view"] = "/chart"; })) {}
};

TEST_F(ChartActionsWithoutChart, ReplyWithoutChartEndsBeforeTheDialog) {
    // The switch applies to edit 101 only. Were another edit in the first row, its reply would be
    // complete and the test would not reach the case it is for.
    ASSERT_EQ(service::id_text(selected_edit().at("id")), "101");
    EXPECT_THAT(click_export(), HasSubstr("Export chart failed"));
    // The proposed name is read from the chart record, so without one the action ends before there
    // is anything to ask the user.
    EXPECT_TRUE(app.dialogs.calls.empty()) << "no save dialog, no box";
}

}  // namespace
}  // namespace qel::app::test
