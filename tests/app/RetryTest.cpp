// Every request of the window is tried again after a failure that may pass
// (HTTP 429, 502, 503 or 504 whatever the body, a connection cut short), up to
// three times as qel-edits does, here with the harness's waits of a few
// milliseconds. Once the tries are used up, the last reply is handled as any
// reply is: a POST's JSON is its answer, a failing download fails.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "ZipReader.h"
#include "app/ChartViewer.h"
#include "service/ReplyValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using demo::DemoService;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path simfile_fixture = fs::path(QEL_FIXTURE_DIR) / "two-charts.sm";
constexpr std::int64_t edit_id = 101;  // the first row of the demo account's list

// In archive order: expect_outcome compares entry 1 with the song's music and entry 2 with its
// cover.
const std::vector<std::string> complete_archive = {"song.sm", "song.mp3", "cdtitle.png"};

// Fails the first `count` requests with `status` and a JSON body, which a caller can parse like an
// answer once no try is left.
demo::TransientFailure busy_json(int count, int status) { return {count, status, std::nullopt, false, true}; }

enum class Action { sign_in, view_chart, import_chart, export_chart };

// One failure, the action that meets it and what must come of it. As long as a try is left,
// `requests` is one more than the failure's count: 2 failures give 3 requests. With 4 failures it
// is 4, the first try and three more, all of them failing.
struct Case {
    const char* name;
    std::string path;  // as requested; "music" or "cover": that file of the edit's song
    demo::TransientFailure failure;
    Action action;
    std::size_t requests;  // made for the path
    const char* box = "";  // the text of the box the action ends with; empty: none
    const char* reported = "";  // on stderr; empty: nothing
    std::vector<std::string> entries = {};  // of the exported archive
};

// Looks the edit up by its id, then its song under the id written as text. The throw makes a
// change in the demo data show up as such and not as a failed retry.
ordered_json song_of_edit(const DemoService& demo) {
    for (const ordered_json& edit : demo.edits(DemoService::demo_gamer_id))
        if (edit.at("id") == edit_id) return demo.songs().at(service::id_text(edit.at("song_id")));
    throw std::logic_error("the demo account has no edit 101");
}

// The result keys both the failure and the request count in expect_outcome, so it must be the path
// exactly as requested, the double slash of //edit/update/101 included.
std::string request_path(const DemoService& demo, const std::string& path) {
    if (path != "music" && path != "cover") return path;
    return "/" + song_of_edit(demo).at(path).get<std::string>();
}

// Searches all widgets of the application, so a viewer still alive from an earlier case would be
// counted as well.
std::vector<ChartViewer*> all_viewers() {
    std::vector<ChartViewer*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* viewer = qobject_cast<ChartViewer*>(widget)) found.push_back(viewer);
    return found;
}

// Does the action on row 0, which is edit 101. Any action but sign_in needs the main frame, so the
// caller must have checked that the sign-in succeeded.
void act(AppHarness& app, Action action, const fs::path& archive) {
    if (action == Action::sign_in) return;
    MainFrame& frame = app.main_frame();
    select_row(*frame.tree, 0);
    switch (action) {
    case Action::view_chart:
        frame.view_chart(0);
        break;
    case Action::import_chart:
        // Queued before the click, because the scripted dialog takes its answer while the click is
        // being handled and answers like a cancelled one when none is there.
        app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
        AppHarness::click(frame.import_button);
        break;
    case Action::export_chart:
        app.dialogs.file_answers.push_back(QString::fromStdString(archive.string()));
        AppHarness::click(frame.export_button);
        break;
    // Not reached, as sign_in returned at the top; it is here so that the switch names every
    // action.
    case Action::sign_in:
        break;
    }
    AppHarness::settle();
}

// File dialogs are in `calls` too and are left out, so an export that went well yields just its
// closing message.
std::vector<QString> box_texts(const AppHarness& app) {
    std::vector<QString> texts;
    for (const DialogCall& call : app.dialogs.calls)
        if (call.kind == "error" || call.kind == "info") texts.push_back(call.text);
    return texts;
}

// Runs one case in a fresh window with its own demo service, then checks stderr, the number of
// requests, the boxes and what the action left behind. The failure is set before the sign-in
// because some cases fail the sign-in's own requests.
void expect_outcome(const Case& c) {
    SCOPED_TRACE(c.name);
    AppHarness app;
    const test_support::TempFolder dir;
    const fs::path archive = dir / "edit.zip";
    const std::string path = request_path(app.demo, c.path);
    demo::Failures failures;
    failures.transient[path] = c.failure;
    app.demo.set_failures(failures);

    // Started before the sign-in, since an unusable edit list is reported during it.
    StderrCapture capture;
    app.sign_in_as_demo();
    const bool signed_in = !app.window.main_frame.isNull();
    if (signed_in) act(app, c.action, archive);
    const std::string errors = capture.text();
    // A missing main frame is a possible outcome only where the sign-in itself is the action;
    // elsewhere the checks below would have nothing to look at.
    ASSERT_TRUE(signed_in || c.action == Action::sign_in) << errors;

    if (*c.reported) {
        EXPECT_THAT(errors, HasSubstr(c.reported));
    } else {
        // Looks for the program's own prefix only, so other output on stderr does not fail the
        // case.
        EXPECT_THAT(errors, Not(HasSubstr("QEL Tools:")));
    }
    // The exact count catches a retry too many as well as one too few.
    EXPECT_EQ(app.requests_to(path).size(), c.requests);
    EXPECT_EQ(box_texts(app), *c.box ? std::vector<QString>{c.box} : std::vector<QString>{});
    // No report and no box, or a box that begins with "Successfully", is a success; "Failed to
    // import chart." is not.
    const bool went_well = !*c.reported && (!*c.box || std::string(c.box).starts_with("Successfully"));
    switch (c.action) {
    case Action::sign_in:
        ASSERT_EQ(signed_in, went_well) << errors;
        if (went_well) {
            EXPECT_EQ(static_cast<std::size_t>(row_count(*app.main_frame().tree)),
                      app.demo.edits(DemoService::demo_gamer_id).size());
        } else {
            // Also holds when the sign-in was accepted but the edit list failed: the login frame
            // is still there and can be used again.
            EXPECT_TRUE(app.login_frame().login_button->isEnabled());
        }
        break;
    case Action::view_chart:
        EXPECT_EQ(all_viewers().size(), went_well ? 1u : 0u);
        break;
    case Action::export_chart: {
        // A file that was never written counts as an archive without entries.
        const auto entries =
            fs::exists(archive) ? test_support::read_zip(archive) : std::vector<test_support::ZipEntry>{};
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.name);
        EXPECT_EQ(names, c.entries);
        // The indexes below exist only in a complete archive; the case whose music fails has
        // song.sm alone.
        if (names == complete_archive) {
            const std::int64_t song_id = song_of_edit(app.demo).at("id");
            // Compared inside EXPECT_TRUE so that a mismatch does not print whole files.
            EXPECT_TRUE(entries[1].bytes == app.demo.music_of(song_id));
            EXPECT_TRUE(entries[2].bytes == app.demo.cover_of(song_id));
        }
        break;
    }
    // The box and the number of requests, checked above, tell how an import ended.
    case Action::import_chart:
        break;
    }
}

TEST(WindowRetry, EveryRequestIsTriedAgainAndTheActionEndsAsIfNothingHadFailed) {
    const char* imported = "Successfully imported chart.";
    const char* exported = "Successfully exported chart.";
    // Each failure count is 1 or 2, below the three further tries, so the last request succeeds.
    // Status 0 is a connection cut short.
    const Case cases[] = {
        {"sign-in, 503", "/sign/in", {1, 503, std::nullopt}, Action::sign_in, 2},
        {"sign-in, 503 in JSON", "/sign/in", busy_json(1, 503), Action::sign_in, 2},
        {"edit list, 429 in JSON twice", "/edit/list", busy_json(2, 429), Action::sign_in, 3},
        {"edit list, cut short", "/edit/list", {1, 0, std::nullopt}, Action::sign_in, 2},
        {"viewer's chart view, 502", "/chart/101/view", {1, 502, std::nullopt}, Action::view_chart, 2},
        {"update, 504 in JSON", "//edit/update/101", busy_json(1, 504), Action::import_chart, 2, imported},
        {"export's chart view, 429 in JSON", "/chart/101/view", busy_json(1, 429), Action::export_chart, 2, exported,
         "", complete_archive},
        // The archive is written again from its start at the chosen path.
        {"music, 503", "music", {1, 503, std::nullopt}, Action::export_chart, 2, exported, "", complete_archive},
        {"music, 429 with Retry-After as a date",
         "music",
         {1, 429, 1, true},
         Action::export_chart,
         2,
         exported,
         "",
         complete_archive},
        {"cover, cut short", "cover", {1, 0, std::nullopt}, Action::export_chart, 2, exported, "", complete_archive},
    };
    for (const Case& c : cases) expect_outcome(c);
}

TEST(WindowRetry, WhenTheTriesAreUsedUpTheLastReplyIsHandledAsAnyReply) {
    // Four failures use up the first try and the three after it. The JSON replies are then read as
    // answers and found refused or without the expected member, while the music download fails on
    // its status after song.sm was written.
    const Case cases[] = {
        {"sign-in refused in JSON with 503", "/sign/in", busy_json(4, 503), Action::sign_in, 4,
         "Invalid username/email or password."},
        {"edit list busy in JSON", "/edit/list", busy_json(4, 503), Action::sign_in, 4, "",
         "the reply has no \"songs\" member"},
        {"update refused in JSON with 429", "//edit/update/101", busy_json(4, 429), Action::import_chart, 4,
         "Failed to import chart."},
        {"chart view busy in JSON", "/chart/101/view", busy_json(4, 503), Action::view_chart, 4, "",
         "the reply has no \"chart\" member"},
        {"music, 503 each time",
         "music",
         {4, 503, std::nullopt},
         Action::export_chart,
         4,
         "",
         "answered HTTP 503",
         {"song.sm"}},
    };
    for (const Case& c : cases) expect_outcome(c);
}

}  // namespace
}  // namespace qel::app::test
