#pragma once

#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "app/ChartApp.h"
#include "app/LoginFrame.h"
#include "app/MainFrame.h"
#include "demo/DemoService.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"

#include <functional>
#include <string>
#include <vector>

namespace qel::app::test {

// The whole program in the test process: the demo service over real TLS, a
// client trusting its CA, scripted dialogs and the shown window.
class AppHarness {
public:
    explicit AppHarness(demo::DemoOptions options = {});

    // Types the account and password into the current sign-in screen and
    // clicks "Login"; returns once the click has been handled and the window
    // has settled.
    void sign_in(const std::string& account, const std::string& password);
    void sign_in_as_demo();

    // Clicks a button the way the user does, then lets the window settle.
    static void click(QWidget* button);

    // Runs what the event loop would run next: showing and laying out new
    // screens, releasing the screens taken out of the window.
    static void settle();

    // The requests the service received for `path`, oldest first.
    std::vector<demo::LoggedRequest> requests_to(const std::string& path) const;

    LoginFrame& login_frame() const;
    MainFrame& main_frame() const;

    demo::DemoService demo;
    service::HttpsClient client;
    service::QelService service{client};
    ScriptedDialogs dialogs;
    ChartApp window;
};

// Sets failure switches of the demo service.
using FailureSetup = std::function<void(demo::Failures&)>;

// The demo service's options with the failures that `setup` sets in force
// from the start.
demo::DemoOptions with_failures(const FailureSetup& setup);

// Failure switches that answer `path` with `reply` (HTTP 200, JSON).
FailureSetup canned_reply(const std::string& path, const nlohmann::ordered_json& reply);

}  // namespace qel::app::test
