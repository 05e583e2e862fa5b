// Sign-in attempts that end in a failure other than a refusal: the guard
// reports it on stderr, the event loop goes on, and the same screen can be
// used again.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "EventLoopPoll.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace qel::app::test {
namespace {

using demo::DemoService;

// Clicks "Login" from inside a running event loop and reports whether the
// loop still ran its next callback after the click had been handled.
bool sign_in_inside_event_loop(AppHarness& app) {
    QEventLoop loop;
    bool loop_went_on = false;
    QTimer::singleShot(0, [&] {
        app.sign_in_as_demo();
        QTimer::singleShot(0, [&] {
            loop_went_on = true;
            loop.quit();
        });
    });
    QTimer::singleShot(generous_deadline, &loop, &QEventLoop::quit);  // a safety net, not a time limit of the code
    loop.exec();
    return loop_went_on;
}

struct FailureCase {
    const char* name;
    std::function<void(AppHarness&)> arrange;
    const char* expected_in_description;
};

TEST(SignInFailure, ReportedOnStderrWithLoginEnabledAgain) {
    const auto failing = [](const FailureSetup& setup) {
        return [setup](AppHarness& app) {
            demo::Failures failures;
            setup(failures);
            app.demo.set_failures(failures);
        };
    };
    const auto without = [&](const char* pointer) {
        return failing([pointer](demo::Failures& f) { f.remove_member["/sign/in"] = pointer; });
    };
    const FailureCase cases[] = {
        {"no connection", [](AppHarness& app) { app.demo.stop(); }, "sign"},
        {"reply not JSON", failing([](demo::Failures& f) { f.not_json = {"/sign/in"}; }), "sign"},
        {"no success member", without("/success"), "success"},
        {"no account member", without("/account"), "sign-in: the reply has no \"account\" member"},
        {"no auth_token member", without("/auth_token"), "sign-in: the reply has no \"auth_token\" member"},
        {"no username member", without("/account/username"),
         "sign-in: the \"account\" record has no \"username\" member"},
        {"no id member", without("/account/id"), "sign-in: the \"account\" record has no \"id\" member"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        AppHarness app;
        failure.arrange(app);
        LoginFrame* screen = &app.login_frame();

        StderrCapture capture;
        EXPECT_TRUE(sign_in_inside_event_loop(app));
        const std::string err = capture.text();

        EXPECT_NE(err.find("QEL Tools: Login failed: "), std::string::npos) << err;
        EXPECT_NE(err.find(failure.expected_in_description), std::string::npos) << err;
        EXPECT_EQ(err.find(DemoService::demo_password), std::string::npos) << err;
        for (const std::string& token : app.demo.issued_tokens()) EXPECT_EQ(err.find(token), std::string::npos) << err;

        EXPECT_EQ(&app.login_frame(), screen);
        EXPECT_TRUE(screen->login_button->isEnabled());
        EXPECT_EQ(screen->account_entry->text(), QString(DemoService::demo_account));
        EXPECT_TRUE(app.dialogs.calls.empty());
        EXPECT_TRUE(app.window.main_frame.isNull());
    }
}

TEST(SignInFailure, HttpErrorStatusWithARefusalIsARefusal) {
    // The status of a POST is not looked at: only its `success` member counts.
    AppHarness app(with_failures([](demo::Failures& f) { f.error_status["/sign/in"] = 500; }));
    app.sign_in_as_demo();
    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].text, QString("Invalid username/email or password."));
    EXPECT_TRUE(app.login_frame().login_button->isEnabled());
}

TEST(SignInFailure, ScreenWorksAgainOnceTheServiceAnswers) {
    AppHarness app(with_failures([](demo::Failures& f) { f.not_json = {"/sign/in"}; }));
    {
        StderrCapture quiet;
        app.sign_in_as_demo();
    }
    app.demo.set_failures({});
    AppHarness::click(app.login_frame().login_button);
    EXPECT_EQ(app.main_frame().user_label->text(), QString("Logged in as DemoPlayer"));
    // The proxy's page comes with HTTP 502, so the first click tried it again.
    const auto first_click = static_cast<std::size_t>(1 + app.retry.retries);
    EXPECT_EQ(app.requests_to("/sign/in").size(), first_click + 1);
}

TEST(SignInFailure, NoPasswordOrTokenEverReachesStderr) {
    // A session through refusals, failed replies, a failed edit list, every
    // button of the edit list and a logout; stderr gets a line per failure and
    // never a password or token.
    const std::string secret = "s3cret-Pa55";
    AppHarness app;
    StderrCapture capture;
    app.sign_in(DemoService::demo_account, secret);  // refused

    demo::Failures failures;
    failures.not_json = {"/sign/in"};
    app.demo.set_failures(failures);
    app.sign_in(DemoService::demo_account, secret);  // no JSON
    app.demo.set_failures({});

    failures = {};
    failures.remove_member["/edit/list"] = "/songs";
    app.demo.set_failures(failures);
    app.sign_in_as_demo();  // the list cannot be built
    app.demo.set_failures({});

    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    select_row(*screen.tree, 1);
    AppHarness::click(screen.import_button);
    AppHarness::click(screen.export_button);
    AppHarness::click(screen.logout_button);
    const std::string err = capture.text();

    EXPECT_GE(std::count(err.begin(), err.end(), '\n'), 3) << err;
    for (const std::string& password : {secret, std::string(DemoService::demo_password)})
        EXPECT_EQ(err.find(password), std::string::npos) << err;
    ASSERT_EQ(app.demo.issued_tokens().size(), 2u);
    for (const std::string& token : app.demo.issued_tokens()) EXPECT_EQ(err.find(token), std::string::npos) << err;
}

}  // namespace
}  // namespace qel::app::test
