// A close of the window while an action waits for the service, by each way a
// close can come: it takes effect once the reply is in and ends the action
// there, quietly: nothing more is sent, no dialog or box opens, nothing is
// reported.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "EventLoopPoll.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "ZipReader.h"

#include "app/ActionGuard.h"
#include "app/BusyWait.h"
#include "service/ReplyValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel::app::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string simfile_fixture = std::string(QEL_FIXTURE_DIR) + "/two-charts.sm";

// How the close is asked for: from inside the program, or through the
// platform window as the window manager's close message arrives.
struct CloseWay {
    const char* name;
    std::function<void(ChartApp&)> close;
};

const CloseWay close_ways[] = {
    {"QWidget::close", [](ChartApp& window) { window.close(); }},
    {"QWindow::close", [](ChartApp& window) { window.windowHandle()->close(); }},
};

// Holds back the service's replies to requests whose path starts with `path`,
// closes the window the given way as soon as the service has received such a
// request, then lets the reply go: the close is sure to come while the action
// waits for that reply, however busy the machine is.
std::unique_ptr<EventLoopPoll> close_when_requested(AppHarness& app, const CloseWay& way, const std::string& path) {
    demo::Failures failures = app.demo.failures();
    failures.held_paths = {path};
    app.demo.set_failures(failures);
    return std::make_unique<EventLoopPoll>(
        "a request to " + path,
        [&app, &way, path] {
            for (const demo::LoggedRequest& request : app.demo.requests()) {
                if (request.path.rfind(path, 0) != 0) continue;
                way.close(app.window);
                app.demo.release_held_replies();
                return true;
            }
            return false;
        },
        [&app] { app.demo.release_held_replies(); });
}

std::vector<std::string> paths(const AppHarness& app) {
    std::vector<std::string> found;
    for (const demo::LoggedRequest& request : app.demo.requests()) found.push_back(request.path);
    return found;
}

class CloseDuringWait : public ::testing::TestWithParam<CloseWay> {
protected:
    // Clicks `button` with the close planned, and checks what every road
    // shares: the window is closed, no dialog was asked for, nothing reported.
    void click_and_expect_quiet_end(QWidget* button) {
        StderrCapture capture;
        AppHarness::click(button);
        EXPECT_THAT(capture.text(), Not(HasSubstr("QEL Tools:"))) << "a close is no failure";
        EXPECT_FALSE(app.window.isVisible());
        EXPECT_TRUE(app.dialogs.calls.empty());
    }

    void sign_in_and_select_a_row() {
        app.sign_in_as_demo();
        select_row(*app.main_frame().tree, 2);
        app.demo.clear_requests();
    }

    AppHarness app;
    test_support::TempFolder dir;
};

TEST_P(CloseDuringWait, SignInEndsWithoutAskingForTheList) {
    LoginFrame& screen = app.login_frame();
    screen.account_entry->setText(demo::DemoService::demo_account);
    screen.password_entry->setText(demo::DemoService::demo_password);
    const auto closing = close_when_requested(app, GetParam(), "/sign/in");
    click_and_expect_quiet_end(screen.login_button);
    EXPECT_EQ(paths(app), std::vector<std::string>{"/sign/in"});
}

TEST_P(CloseDuringWait, ListWaitEndsTheSignInWithoutAnotherScreen) {
    // The close comes during the list's wait, the second wait of the same
    // action, inside the window's guarded building step.
    LoginFrame& screen = app.login_frame();
    screen.account_entry->setText(demo::DemoService::demo_account);
    screen.password_entry->setText(demo::DemoService::demo_password);
    const auto closing = close_when_requested(app, GetParam(), "/edit/list");
    click_and_expect_quiet_end(screen.login_button);
    EXPECT_EQ(paths(app), (std::vector<std::string>{"/sign/in", "/edit/list"}));
    // The window was left as the close found it: the sign-in screen taken
    // out, no edit list screen placed, no fresh sign-in screen built.
    EXPECT_TRUE(app.window.main_frame.isNull());
    EXPECT_TRUE(app.window.login_frame.isNull());
    EXPECT_EQ(app.window.centralWidget(), nullptr);
}

TEST_P(CloseDuringWait, ExportEndsAfterTheChartViewWithoutDialogOrDownloads) {
    sign_in_and_select_a_row();
    app.dialogs.file_answers.push_back(QString::fromStdString((dir / "never-written.zip").string()));
    const auto closing = close_when_requested(app, GetParam(), "/chart/103/view");
    click_and_expect_quiet_end(app.main_frame().export_button);
    EXPECT_EQ(paths(app), std::vector<std::string>{"/chart/103/view"});
}

TEST_P(CloseDuringWait, ExportEndsAfterTheDownloadsWithoutTheSuccessBox) {
    // The second wait of the export: the archive is written to its end, then
    // the window closes instead of saying so.
    sign_in_and_select_a_row();
    const std::filesystem::path path = dir / "closed-during-download.zip";
    app.dialogs.file_answers.push_back(QString::fromStdString(path.string()));
    StderrCapture capture;
    const auto closing = close_when_requested(app, GetParam(), "/media/");
    AppHarness::click(app.main_frame().export_button);
    EXPECT_THAT(capture.text(), Not(HasSubstr("QEL Tools:"))) << "a close is no failure";
    EXPECT_FALSE(app.window.isVisible());
    ASSERT_EQ(app.dialogs.calls.size(), 1u);  // the save dialog between the waits, no box after them
    EXPECT_EQ(app.dialogs.calls[0].kind, QString("save"));
    EXPECT_EQ(paths(app).size(), 3u);  // chart view, music, cover
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_P(CloseDuringWait, ExportEndsInTheWaitBeforeARetryWithoutTheRetry) {
    // The music fails with 503 and its retry would wait a minute: the close
    // ends that wait at once, and nothing is asked for again.
    sign_in_and_select_a_row();
    app.retry = service::RetryPolicy{3, std::chrono::minutes(1), std::chrono::minutes(1)};
    const ordered_json edit = app.main_frame().get_selected_edit();
    const std::string music =
        "/" + app.demo.songs().at(service::id_text(edit.at("song_id"))).at("music").get<std::string>();
    demo::Failures failures;
    failures.transient[music] = {1, 503, std::nullopt};
    app.demo.set_failures(failures);
    const std::filesystem::path path = dir / "closed-before-retry.zip";
    app.dialogs.file_answers.push_back(QString::fromStdString(path.string()));
    const EventLoopPoll closing(
        "the wait before the retry",
        [&] {
            const auto* line = app.window.findChild<QLabel*>("wait_label");
            if (line == nullptr || !line->text().contains("trying again")) return false;
            GetParam().close(app.window);
            return true;
        },
        [&] { app.window.close(); });
    StderrCapture capture;
    AppHarness::click(app.main_frame().export_button);
    EXPECT_THAT(capture.text(), Not(HasSubstr("QEL Tools:"))) << "a close is no failure";
    EXPECT_TRUE(closing.done());
    EXPECT_FALSE(app.window.isVisible());
    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].kind, QString("save"));
    EXPECT_EQ(paths(app), (std::vector<std::string>{"/chart/103/view", music}));
    EXPECT_EQ(test_support::read_zip(path).size(), 1u) << "song.sm, written before the music failed";
}

TEST_P(CloseDuringWait, ImportEndsAfterTheUpdateWithoutABox) {
    sign_in_and_select_a_row();
    app.dialogs.file_answers.push_back(QString::fromStdString(simfile_fixture));
    StderrCapture capture;
    const auto closing = close_when_requested(app, GetParam(), "//edit/update/103");
    AppHarness::click(app.main_frame().import_button);
    EXPECT_THAT(capture.text(), Not(HasSubstr("QEL Tools:"))) << "a close is no failure";
    EXPECT_FALSE(app.window.isVisible());
    ASSERT_EQ(app.dialogs.calls.size(), 1u);  // the file dialog before the wait, no box after it
    EXPECT_EQ(app.dialogs.calls[0].kind, QString("open"));
    EXPECT_EQ(paths(app), std::vector<std::string>{"//edit/update/103"});
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringWait, ::testing::ValuesIn(close_ways),
                         [](const auto& info) { return std::string(info.param.name).replace(7, 2, "_"); });

TEST(BusyWaitEnd, CloseThatArrivesWithTheReplyStillEndsTheAction) {
    // The close is queued while the request runs and only delivered by the
    // wait's last pass over the events, after the reply is in.
    AppHarness app;
    bool went_on = false;
    const bool finished = run_guarded("Waiting", [&] {
        const int reply = BusyWait::during(&app.window, app.retry, {}, [&](const service::RequestHooks&) {
            QMetaObject::invokeMethod(
                &app.window, [&app] { app.window.close(); }, Qt::QueuedConnection);
            return 7;
        });
        went_on = reply == 7;
    });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(went_on);
    EXPECT_FALSE(app.window.isVisible());
}

TEST(BusyWaitEnd, FailedRequestStillClosesTheWindowAndReportsItsFailure) {
    AppHarness app;
    StderrCapture capture;
    run_guarded("Waiting", [&] {
        BusyWait::during(&app.window, app.retry, {}, [&](const service::RequestHooks& hooks) {
            app.window.close();
            hooks.on_wait();
            throw std::runtime_error("no connection");
        });
    });
    EXPECT_THAT(capture.text(), HasSubstr("QEL Tools: Waiting failed: no connection\n"));
    EXPECT_FALSE(app.window.isVisible());
}

}  // namespace
}  // namespace qel::app::test
