// What the window shows while it waits for the service: "Loading your edits…"
// while the edit list is requested, a line saying what it waits for during
// the other requests, the same line saying when a request is tried again, and
// a progress window for an export whose downloads take longer than about half
// a second. The demo service holds its replies back, and retries wait a
// minute, until the test has seen what it waits for.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "EventLoopPoll.h"
#include "StderrCapture.h"
#include "TempFolder.h"
#include "service/ReplyValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::Not;

const QString loading_text = QString::fromUtf8("Loading your edits\u2026");

// Watches the window from its event loop while the edit list's reply is held
// back, and lets the reply go once it has seen the loading text.
struct LoadingWatch {
    explicit LoadingWatch(AppHarness& app)
        : poll(
              "the loading text",
              [this, &app] {
                  auto* label = qobject_cast<QLabel*>(app.window.centralWidget());
                  if (label == nullptr || !label->isVisible() || label->text() != loading_text) return false;
                  seen = true;
                  app.demo.release_held_replies();
                  return true;
              },
              [&app] { app.demo.release_held_replies(); }) {}
    bool seen = false;
    EventLoopPoll poll;
};

TEST(WaitFeedback, LoadingTextShowsWhileTheListIsRequestedAndGoesWithIt) {
    const struct {
        const char* name;
        FailureSetup failures;
        bool signed_in;
    } cases[] = {
        {"list arrives", [](demo::Failures& f) { f.held_paths = {"/edit/list"}; }, true},
        {"list fails",
         [](demo::Failures& f) {
             f.held_paths = {"/edit/list"};
             f.not_json = {"/edit/list"};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app(with_failures(c.failures));
        LoadingWatch watch(app);
        StderrCapture capture;
        app.sign_in_as_demo();
        capture.text();
        EXPECT_TRUE(watch.seen);
        EXPECT_EQ(app.window.findChild<QLabel*>("loading_label"), nullptr);
        if (c.signed_in) {
            EXPECT_NO_THROW(app.main_frame());
        } else {
            EXPECT_NO_THROW(app.login_frame());
        }
    }
}

// Watches the window while a reply is held back: notes what the wait line
// says and lets the reply go once the line is up.
struct WaitLineWatch {
    explicit WaitLineWatch(AppHarness& app)
        : poll(
              "a wait line",
              [this, &app] {
                  auto* label = app.window.findChild<QLabel*>("wait_label");
                  if (label == nullptr || !label->isVisible()) return false;
                  text = label->text();
                  app.demo.release_held_replies();
                  return true;
              },
              [&app] { app.demo.release_held_replies(); }) {}
    QString text;
    EventLoopPoll poll;
};

TEST(WaitFeedback, EachRequestSaysWhatItWaitsForAndTheLineGoesWithIt) {
    const std::string simfile = std::string(QEL_FIXTURE_DIR) + "/two-charts.sm";
    const auto start_import = [&](AppHarness& app) {
        app.dialogs.file_answers.push_back(QString::fromStdString(simfile));
        AppHarness::click(app.main_frame().import_button);
    };
    const struct {
        const char* name;
        const char* held_path;  // empty: the sign-in's
        std::function<void(AppHarness&)> action;
        const char* line;
    } cases[] = {
        {"sign-in", "", [](AppHarness&) {}, "Signing in\u2026"},
        {"chart view", "/chart/101/view", [](AppHarness& app) { app.main_frame().view_chart(0); },
         "Loading the chart\u2026"},
        {"export's chart view", "/chart/101/view",
         [](AppHarness& app) { AppHarness::click(app.main_frame().export_button); }, "Loading the chart\u2026"},
        {"update", "//edit/update/101", start_import, "Sending the chart\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool at_sign_in = std::string(c.held_path).empty();
        AppHarness app(with_failures([&](demo::Failures& f) {
            if (at_sign_in) f.held_paths = {"/sign/in"};
        }));
        std::optional<WaitLineWatch> watch;
        if (at_sign_in) watch.emplace(app);
        app.sign_in_as_demo();
        if (!at_sign_in) {
            demo::Failures held;
            held.held_paths = {c.held_path};
            app.demo.set_failures(held);
            select_row(*app.main_frame().tree, 0);
            watch.emplace(app);
            StderrCapture capture;  // the export ends at the cancelled save dialog
            c.action(app);
        }
        AppHarness::settle();
        EXPECT_TRUE(watch->poll.done());
        EXPECT_EQ(watch->text, QString::fromUtf8(c.line));
        EXPECT_EQ(app.window.findChild<QLabel*>("wait_label"), nullptr);
    }
}

// The texts a label had each time it was painted.
class PaintedTexts : public QObject {
public:
    std::vector<QString> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* label = qobject_cast<QLabel*>(watched)) texts.push_back(label->text());
        return QObject::eventFilter(watched, event);
    }
};

// Watches the window while a retry waits: once the wait line has been painted
// saying that the request is tried again (the wait keeps the window
// painting), notes the text and closes the window, which ends the wait (and
// the action) at once.
struct RetryLineWatch {
    RetryLineWatch(AppHarness& app, const QString& text)
        : poll(
              "the retry's wait line",
              [this, &app, prefix = text + QString::fromUtf8(" trying again in ")] {
                  auto* label = app.window.findChild<QLabel*>("wait_label");
                  if (label == nullptr) return false;
                  if (label != watched) {
                      label->installEventFilter(&painted);
                      watched = label;
                  }
                  for (const QString& shown : painted.texts) {
                      if (!shown.startsWith(prefix)) continue;
                      seen = shown;
                      app.window.close();
                      return true;
                  }
                  // Painted before the filter came: the window paints again
                  // when asked to, the wait goes on meanwhile.
                  if (label->text().startsWith(prefix)) label->update();
                  return false;
              },
              [&app] { app.window.close(); }) {}
    PaintedTexts painted;
    QPointer<QLabel> watched;
    QString seen;
    EventLoopPoll poll;
};

TEST(WaitFeedback, WhileARetryWaitsTheLineSaysSoAndAClosedWindowEndsTheWaitThere) {
    const test_support::TempFolder dir;
    const std::string simfile = std::string(QEL_FIXTURE_DIR) + "/two-charts.sm";
    const auto music_of_first_edit = [](const AppHarness& app) {
        const ordered_json edit = app.demo.edits(demo::DemoService::demo_gamer_id).at(0);
        return "/" + app.demo.songs().at(service::id_text(edit.at("song_id"))).at("music").get<std::string>();
    };
    const struct {
        const char* name;
        const char* failing_path;  // empty: the first edit's music
        std::function<void(AppHarness&)> action;  // after the sign-in; none: the sign-in's own
        const char* line;
    } cases[] = {
        {"sign-in", "/sign/in", {}, "Signing in\u2026"},
        {"edit list", "/edit/list", {}, "Loading your edits\u2026"},
        {"chart view", "/chart/101/view", [](AppHarness& app) { app.main_frame().view_chart(0); },
         "Loading the chart\u2026"},
        {"export's chart view", "/chart/101/view",
         [](AppHarness& app) { AppHarness::click(app.main_frame().export_button); }, "Loading the chart\u2026"},
        {"update", "//edit/update/101",
         [&](AppHarness& app) {
             app.dialogs.file_answers.push_back(QString::fromStdString(simfile));
             AppHarness::click(app.main_frame().import_button);
         },
         "Sending the chart\u2026"},
        {"downloads", "",
         [&](AppHarness& app) {
             app.dialogs.file_answers.push_back(QString::fromStdString((dir / "edit.zip").string()));
             AppHarness::click(app.main_frame().export_button);
         },
         "Downloading the music and the cover\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app;
        app.retry = service::RetryPolicy{3, std::chrono::minutes(1), std::chrono::minutes(1)};
        const std::string path = *c.failing_path ? std::string(c.failing_path) : music_of_first_edit(app);
        demo::Failures failures;
        failures.transient[path] = {1, 503, std::nullopt};
        app.demo.set_failures(failures);
        const QString line = QString::fromUtf8(c.line);
        StderrCapture capture;
        std::optional<RetryLineWatch> watch;
        if (!c.action) watch.emplace(app, line);
        app.sign_in_as_demo();
        if (c.action) {
            select_row(*app.main_frame().tree, 0);
            watch.emplace(app, line);
            c.action(app);
        }
        AppHarness::settle();
        EXPECT_THAT(capture.text(), Not(HasSubstr("QEL Tools:"))) << "a close is no failure";
        ASSERT_TRUE(watch->poll.done());
        EXPECT_TRUE(watch->seen.endsWith(" s")) << watch->seen.toStdString();
        EXPECT_FALSE(app.window.isVisible());
        EXPECT_EQ(app.requests_to(path).size(), 1u) << "no retry behind a closed window";
        EXPECT_EQ(app.window.findChild<QLabel*>("wait_label"), nullptr);
        for (const DialogCall& call : app.dialogs.calls) EXPECT_NE(call.kind, "info") << call.text.toStdString();
    }
}

class ExportProgress : public test_support::TempFolderTest {
protected:
    // About 1.5 MB of music that stops after its first 256 KiB until the
    // progress window has shown a part of it: the download lasts as long as
    // the window takes to come, however busy the machine is.
    static demo::DemoOptions slow_media() {
        demo::DemoOptions options;
        options.music_bytes = 1500 * 1000;
        options.failures.media_held_after_bytes = 256 * 1024;
        return options;
    }

    void SetUp() override {
        app.dialogs.on_progress = [this](std::uint64_t received, std::uint64_t total) {
            if (received > 0 && received < total) app.demo.release_held_replies();
        };
        app.sign_in_as_demo();
        auto* list = app.main_frame().findChild<QAbstractItemView*>("tree");
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
        app.dialogs.calls.clear();
        app.dialogs.file_answers.push_back(QString::fromStdString((dir / "edit.zip").string()));
    }

    std::vector<QString> dialog_kinds() const {
        std::vector<QString> kinds;
        for (const DialogCall& call : app.dialogs.calls) kinds.push_back(call.kind);
        return kinds;
    }

    std::string click_export() {
        StderrCapture capture;
        AppHarness::click(app.main_frame().export_button);
        return capture.text();
    }

    AppHarness app{slow_media()};
};

TEST_F(ExportProgress, SlowDownloadShowsBytesOfTotalAndClosesAtTheEnd) {
    bool progress_open_at_success_box = true;
    app.dialogs.while_open = [&](const DialogCall& call) {
        if (call.kind == "info") progress_open_at_success_box = app.dialogs.progress_open;
    };
    EXPECT_EQ(click_export(), "");
    EXPECT_FALSE(progress_open_at_success_box);
    EXPECT_EQ(dialog_kinds(), (std::vector<QString>{"save", "info"}));
    ASSERT_EQ(app.dialogs.progress_windows.size(), 1u);
    EXPECT_EQ(app.dialogs.progress_windows[0].title, QString("Export chart"));
    EXPECT_FALSE(app.dialogs.progress_open);

    const std::uint64_t music_size = app.demo.music_bytes().size();
    bool saw_music_part = false;
    for (const auto& [received, total] : app.dialogs.progress_shown) {
        if (total > 0) {
            EXPECT_LE(received, total);
        }
        if (total == music_size && received > 0 && received < total) saw_music_part = true;
    }
    EXPECT_TRUE(saw_music_part);
}

TEST_F(ExportProgress, ClosesWhenADownloadFails) {
    const ordered_json song = app.demo.songs().at(service::id_text(app.main_frame().get_selected_edit().at("song_id")));
    auto failures = app.demo.failures();
    failures.error_status["/" + song.at("cover").get<std::string>()] = 404;
    app.demo.set_failures(failures);

    EXPECT_THAT(click_export(), HasSubstr("Export chart failed"));
    EXPECT_EQ(dialog_kinds(), std::vector<QString>{"save"});
    EXPECT_EQ(app.dialogs.progress_windows.size(), 1u);
    EXPECT_FALSE(app.dialogs.progress_open);
}

}  // namespace
}  // namespace qel::app::test
