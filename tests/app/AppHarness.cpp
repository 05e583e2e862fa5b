/*
 * Puts up the program for a test and drives it: the constructor connects a client to the demo
 * service and waits for the window, after which sign_in and click act on its widgets. Every click
 * settles the window before returning, so the test then looks up the screen that the click led to.
 * The free helpers build failure switches for the demo service.
 */
#include "AppHarness.h"

#include "EventLoopPoll.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace qel::app::test {

namespace {

service::ClientOptions client_options(const demo::DemoService& demo) {
    service::ClientOptions options;
    options.service_root = demo.root();
    options.extra_ca_file = demo.ca_file();
    return options;
}

}  // namespace

// The members are built in declaration order: the client needs the demo's root and CA file, and
// the window needs the service and dialogs, so it comes last.
AppHarness::AppHarness(demo::DemoOptions options)
    : demo(std::move(options)), client(client_options(demo)), window(AppContext{service, dialogs, retry}) {
    window.show();
    const int deadline_ms = std::chrono::milliseconds(generous_deadline).count();
    if (!QTest::qWaitForWindowExposed(&window, deadline_ms)) throw std::runtime_error("the window was not shown");
}

void AppHarness::sign_in(const std::string& account, const std::string& password) {
    LoginFrame& frame = login_frame();
    frame.account_entry->setText(QString::fromStdString(account));
    frame.password_entry->setText(QString::fromStdString(password));
    click(frame.login_button);
}

void AppHarness::sign_in_as_demo() { sign_in(demo::DemoService::demo_account, demo::DemoService::demo_password); }

void AppHarness::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

void AppHarness::settle() {
    // Events come first, since handling them may schedule further deletions, which the next call
    // then carries out.
    QCoreApplication::processEvents();
    // No event loop runs in a test, so deferred deletions are asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<demo::LoggedRequest> AppHarness::requests_to(const std::string& path) const {
    std::vector<demo::LoggedRequest> found;
    for (demo::LoggedRequest& request : demo.requests())
        if (request.path == path) found.push_back(std::move(request));
    return found;
}

LoginFrame& AppHarness::login_frame() const {
    auto* frame = qobject_cast<LoginFrame*>(window.centralWidget());
    // The type alone is not enough: a sign-in screen that the window no longer counts as its
    // latest is refused too.
    if (frame == nullptr || frame != window.login_frame)
        throw std::logic_error("the window does not show its latest sign-in screen");
    return *frame;
}

MainFrame& AppHarness::main_frame() const {
    auto* frame = qobject_cast<MainFrame*>(window.centralWidget());
    if (frame == nullptr || frame != window.main_frame)
        throw std::logic_error("the window does not show its latest edit list screen");
    return *frame;
}

demo::DemoOptions with_failures(const FailureSetup& setup) {
    demo::DemoOptions options;
    setup(options.failures);
    return options;
}

FailureSetup canned_reply(const std::string& path, const nlohmann::ordered_json& reply) {
    // Path and reply text are captured by value, so the setup can be run after the arguments are
    // gone.
    return [path, body = reply.dump()](demo::Failures& failures) {
        failures.canned[path] = demo::CannedReply{200, "application/json", body};
    };
}

}  // namespace qel::app::test
