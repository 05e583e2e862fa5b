// A request in progress: the window paints and runs its timers but takes no
// input, shows the busy cursor, and a close request waits for the reply.
#include "AppHarness.h"
#include "EventLoopPoll.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace qel::app::test {
namespace {

using demo::DemoService;

// Counts the paint events and the user input that reach the widgets it is
// installed on (after the application's own event filters).
class EventCounter : public QObject {
public:
    int paints = 0;
    int inputs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        if (event->isInputEvent() && event->type() != QEvent::Enter && event->type() != QEvent::Leave &&
            event->type() != QEvent::HoverMove && event->type() != QEvent::HoverEnter &&
            event->type() != QEvent::HoverLeave)
            ++inputs;
        return QObject::eventFilter(watched, event);
    }
};

struct DuringTheWait {
    bool ran = false;
    bool busy_cursor = false;
    bool reply_still_pending = false;
    int inputs_before = 0;
    int paints_before = 0;
    int paints_after = 0;
    bool visible_after_close = false;
};

TEST(BusyWait, WindowPaintsButTakesNoInputAndClosesAfterTheReply) {
    // The sign-in's reply is held back until the checks below are done, so
    // they run during the wait however busy the machine is.
    AppHarness app(with_failures([](demo::Failures& f) { f.held_paths = {"/sign/in"}; }));
    const auto release = [&app] { app.demo.release_held_replies(); };
    LoginFrame& screen = app.login_frame();
    EventCounter counter;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{&screen, screen.account_entry, screen.password_entry, screen.login_button})
        widget->installEventFilter(&counter);
    screen.account_entry->setText(DemoService::demo_account);
    screen.password_entry->setText(DemoService::demo_password);

    DuringTheWait seen;
    std::optional<EventLoopPoll> repainted;
    const EventLoopPoll request_sent(
        "the sign-in request",
        [&] {
            if (app.requests_to("/sign/in").empty()) return false;
            seen.ran = true;
            seen.inputs_before = counter.inputs;  // the press and release of the "Login" click
            const QCursor* cursor = QApplication::overrideCursor();
            seen.busy_cursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            seen.reply_still_pending = app.window.main_frame.isNull() && app.window.centralWidget() == &screen;

            // Typing, clicks and a posted key press.
            QTest::keyClicks(screen.account_entry, "typed");
            QTest::mouseDClick(screen.account_entry, Qt::LeftButton);
            QTest::mouseClick(screen.login_button, Qt::LeftButton);
            QApplication::postEvent(screen.password_entry,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));

            seen.paints_before = counter.paints;
            screen.update();
            repainted.emplace(
                "a paint during the wait",
                [&] {
                    if (counter.paints == seen.paints_before) return false;
                    seen.paints_after = counter.paints;
                    app.window.close();
                    seen.visible_after_close = app.window.isVisible();
                    release();
                    return true;
                },
                release);
            return true;
        },
        release);
    // Clicked without letting the window settle afterwards, so that the
    // sign-in screen (taken out of the window by now) is not yet released.
    QTest::mouseClick(screen.login_button, Qt::LeftButton);

    EXPECT_TRUE(seen.ran);
    EXPECT_TRUE(seen.busy_cursor);
    EXPECT_TRUE(seen.reply_still_pending);
    EXPECT_GT(seen.paints_after, seen.paints_before);
    EXPECT_TRUE(seen.visible_after_close);

    // None of the input of the wait reached a widget.
    EXPECT_GT(seen.inputs_before, 0);
    EXPECT_EQ(counter.inputs, seen.inputs_before);
    EXPECT_EQ(screen.account_entry->text(), QString(DemoService::demo_account));
    EXPECT_EQ(screen.password_entry->text(), QString(DemoService::demo_password));
    EXPECT_EQ(app.requests_to("/sign/in").size(), 1u);
    EXPECT_TRUE(app.requests_to("/edit/list").empty()) << "the sign-in ended with the close";

    // The close came into force once the wait was over; the cursor is back.
    EXPECT_FALSE(app.window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyWait, InputWorksAgainAfterTheReply) {
    AppHarness app(with_failures([](demo::Failures& f) {
        f.refuse_sign_in = true;
        f.delay = std::chrono::milliseconds(200);
    }));
    app.sign_in_as_demo();
    LoginFrame& screen = app.login_frame();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(app.window.isVisible());

    screen.account_entry->clear();
    QTest::keyClicks(screen.account_entry, "rival");
    EXPECT_EQ(screen.account_entry->text(), QString("rival"));
    AppHarness::click(screen.login_button);
    EXPECT_EQ(app.requests_to("/sign/in").size(), 2u);
}

}  // namespace
}  // namespace qel::app::test
