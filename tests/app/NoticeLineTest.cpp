// The notice line: what a failed action or an import's warnings say in the
// window itself, where the wait line stands, and how it goes away again.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "ZipReader.h"

#include "app/ChartViewer.h"
#include "app/NoticeLine.h"
#include "service/ReplyValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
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
using ::testing::StartsWith;

// The notice the window shows, or "" when none shows.
QString notice_text(QWidget& window) {
    NoticeLine* notice = NoticeLine::of(&window);
    if (notice == nullptr || !notice->isVisible()) return {};
    return notice->text();
}

// The notice is drawn over the screen, inside the window, in its middle.
void expect_shown_over_the_screen(QWidget& window) {
    NoticeLine* notice = NoticeLine::of(&window);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(window.rect().contains(notice->geometry()));
    EXPECT_LE(std::abs(notice->geometry().center().y() - window.rect().center().y()), 1);
    // Nothing else is drawn at its centre.
    EXPECT_EQ(window.childAt(notice->geometry().center()), notice);
}

class NoticeLineTest : public test_support::TempFolderTest {
protected:
    void sign_in_and_select() {
        app.sign_in_as_demo();
        select_row(*app.main_frame().tree, 0);
    }
    std::string click(QPushButton* button) {
        StderrCapture capture;
        AppHarness::click(button);
        return capture.text();
    }

    AppHarness app;
};

const fs::path simfile_fixture = fs::path(QEL_FIXTURE_DIR) / "two-charts.sm";

enum class Action { sign_in, import_chart, view_chart, export_chart };

struct FailureCase {
    const char* name;
    Action action;
    std::function<void(AppHarness&)> arrange;  // once signed in (the sign-in's: before)
    std::string notice_start;
    std::string notice_end = {};
};

// Every failure an action does not handle shows in the window as well as on
// stderr, with the same description, and no box is added.
TEST_F(NoticeLineTest, EveryUnhandledFailureIsShownInTheWindow) {
    const fs::path archive = dir / "edit.zip";
    const auto music_failing = [](AppHarness& h) {
        const ordered_json song = h.demo.songs().at("3");  // the song of edit 101, row 0
        demo::Failures failures;
        failures.error_status["/" + song.at("music").get<std::string>()] = 503;
        h.demo.set_failures(failures);
    };
    const FailureCase cases[] = {
        {"sign-in, service unreachable", Action::sign_in, [](AppHarness& h) { h.demo.stop(); },
         "Login failed: sign-in: request to https://127.0.0.1:"},
        {"import of a file that cannot be read",
         Action::import_chart,
         {},
         "Import chart failed: ",
         (dir / "missing.sm").string()},
        // A proxy's page in place of the service, every time it is tried.
        {"viewer while the service is down", Action::view_chart,
         [](AppHarness& h) {
             demo::Failures failures;
             failures.not_json = {"/chart/101/view"};
             h.demo.set_failures(failures);
         },
         "View chart failed: chart view: reply is not JSON (HTTP 502)"},
        // Tried four times (the first and three retries).
        {"export whose music download fails", Action::export_chart, music_failing,
         "Export chart failed: the music download answered HTTP 503 after 4 tries; the archive holds song.sm only"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app;
        if (c.action == Action::sign_in) c.arrange(app);
        app.sign_in_as_demo();
        if (c.action != Action::sign_in) {
            MainFrame& frame = app.main_frame();
            select_row(*frame.tree, 0);
            if (c.arrange) c.arrange(app);
            StderrCapture capture;
            switch (c.action) {
            case Action::import_chart:
                app.dialogs.file_answers.push_back(QString::fromStdString((dir / "missing.sm").string()));
                AppHarness::click(frame.import_button);
                break;
            case Action::view_chart:
                frame.view_chart(0);
                break;
            case Action::export_chart:
                app.dialogs.file_answers.push_back(QString::fromStdString(archive.string()));
                AppHarness::click(frame.export_button);
                break;
            case Action::sign_in:
                break;
            }
            const std::string errors = capture.text();
            EXPECT_THAT(errors, HasSubstr("QEL Tools: " + notice_text(app.window).toStdString() + "\n"));
        }
        const std::string notice = notice_text(app.window).toStdString();
        EXPECT_THAT(notice, StartsWith(c.notice_start));
        EXPECT_THAT(notice, HasSubstr(c.notice_end));
        expect_shown_over_the_screen(app.window);
        for (const DialogCall& call : app.dialogs.calls) {
            EXPECT_NE(call.kind, "error");
            EXPECT_NE(call.kind, "info");
        }
    }
    // What the export's notice says the archive holds, it holds.
    std::vector<std::string> names;
    for (const auto& entry : test_support::read_zip(archive)) names.push_back(entry.name);
    EXPECT_EQ(names, std::vector<std::string>{"song.sm"});
}

// It goes with a click on it, with Esc, and when the next action starts.
TEST_F(NoticeLineTest, StaysUntilAClickEscOrTheNextAction) {
    sign_in_and_select();
    MainFrame& frame = app.main_frame();
    const auto fail_import = [&] {
        app.dialogs.file_answers.push_back(QString::fromStdString((dir / "missing.sm").string()));
        click(frame.import_button);
        ASSERT_THAT(notice_text(app.window).toStdString(), StartsWith("Import chart failed: "));
    };
    fail_import();
    QTest::mouseClick(NoticeLine::of(&app.window), Qt::LeftButton);
    AppHarness::settle();
    EXPECT_EQ(notice_text(app.window), "");

    fail_import();
    QTest::keyClick(frame.tree, Qt::Key_Escape);
    AppHarness::settle();
    EXPECT_EQ(notice_text(app.window), "");

    fail_import();
    QString shown_while_choosing = QStringLiteral("not asked");
    app.dialogs.while_open = [&](const DialogCall& call) {
        if (call.kind == "open") shown_while_choosing = notice_text(app.window);
    };
    click(frame.import_button);  // cancelled: a failure of its own
    EXPECT_EQ(shown_while_choosing, "");
    EXPECT_EQ(app.window.findChildren<NoticeLine*>().size(), 1u);
    EXPECT_THAT(notice_text(app.window).toStdString(), HasSubstr("no simfile was chosen"));
}

// When the edit list cannot be built, the fresh sign-in screen put in after
// the failure does not cover its notice.
TEST_F(NoticeLineTest, ShownOverTheScreenPutInAfterIt) {
    demo::Failures failures;
    failures.remove_member["/edit/list"] = "/songs";
    app.demo.set_failures(failures);
    const StderrCapture capture;
    app.sign_in_as_demo();
    EXPECT_NO_THROW(app.login_frame());
    EXPECT_THAT(notice_text(app.window).toStdString(),
                StartsWith("Opening the edit list failed: edit list: the reply has no \"songs\" member"));
    expect_shown_over_the_screen(app.window);
}

// The import's warnings (what the service cannot hold, a column count that
// is not the edit's style's) show after its box, and the chart is sent.
TEST_F(NoticeLineTest, ImportWarningsFollowItsBox) {
    sign_in_and_select();
    MainFrame& frame = app.main_frame();
    frame.tree->clearSelection();
    select_row(*frame.tree, 1);  // edit 102, "DOUBLE": 8 columns
    QString shown_with_the_box = QStringLiteral("not asked");
    app.dialogs.while_open = [&](const DialogCall& call) {
        if (call.kind == "info") shown_with_the_box = notice_text(app.window);
    };
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture.string()));
    const std::string errors = click(frame.import_button);

    EXPECT_EQ(shown_with_the_box, "");
    EXPECT_EQ(notice_text(app.window),
              "Warnings: 1 roll is left out: the service's chart data has no rolls; "
              "the chart has 4 columns but the edit's style Double has 8");
    // Also on stderr (with the checks' findings, which stay there).
    EXPECT_THAT(errors, HasSubstr("warning: 1 roll is left out: the service's chart data has no rolls\n"));
    EXPECT_THAT(errors, HasSubstr("warning: the chart has 4 columns but the edit's style Double has 8\n"));
    EXPECT_EQ(app.requests_to("//edit/update/102").size(), 1u);
    expect_shown_over_the_screen(app.window);
}

}  // namespace
}  // namespace qel::app::test
