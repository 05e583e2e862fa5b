// What the window shows while it waits for the service: "Loading your edits…"
// while the edit list is requested, and a progress window for an export whose
// downloads take longer than about half a second. Waits are made long with the
// demo service's delay and slow-download switches.
#include "AppHarness.h"
#include "StderrCapture.h"
#include "service/ReplyValues.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <random>

namespace qel::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::ordered_json;

const QString loading_text = QString::fromUtf8("Loading your edits\u2026");

// Watches the window from its event loop while a request waits.
struct LoadingWatch {
    explicit LoadingWatch(ChartApp& window) {
        QObject::connect(&timer, &QTimer::timeout, [this, &window] {
            auto* label = qobject_cast<QLabel*>(window.centralWidget());
            if (label != nullptr && label->isVisible() && label->text() == loading_text) seen = true;
        });
        timer.start(10);
    }
    QTimer timer;
    bool seen = false;
};

TEST(WaitFeedback, LoadingTextShowsWhileTheListIsRequestedAndGoesWithIt) {
    const struct {
        const char* name;
        FailureSetup failures;
        bool signed_in;
    } cases[] = {
        {"list arrives", [](demo::Failures& f) { f.delay = 300ms; }, true},
        {"list fails",
         [](demo::Failures& f) {
             f.delay = 300ms;
             f.not_json = {"/edit/list"};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app(with_failures(c.failures));
        LoadingWatch watch(app.window);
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

class ExportProgress : public ::testing::Test {
protected:
    // About 1.5 MB of music in pieces of 64 KiB, 40 ms apart: about a second.
    static demo::DemoOptions slow_media() {
        demo::DemoOptions options;
        options.music_bytes = 1500 * 1000;
        options.failures.media_piece_pause = 40ms;
        return options;
    }

    void SetUp() override {
        dir = fs::temp_directory_path() / ("progress-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        app.sign_in_as_demo();
        auto* list = app.main_frame().findChild<QAbstractItemView*>("tree");
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
        app.dialogs.calls.clear();
        app.dialogs.file_answers.push_back(QString::fromStdString((dir / "edit.zip").string()));
    }
    void TearDown() override { fs::remove_all(dir); }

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
    fs::path dir;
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

    EXPECT_NE(click_export().find("Export chart failed"), std::string::npos);
    EXPECT_EQ(dialog_kinds(), std::vector<QString>{"save"});
    EXPECT_EQ(app.dialogs.progress_windows.size(), 1u);
    EXPECT_FALSE(app.dialogs.progress_open);
}

}  // namespace
}  // namespace qel::app::test
