// The window and its screens: the first screen, logout and signing in again,
// and what the window shows when the edit list cannot be built.
#include "AppHarness.h"
#include "EditListProbe.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace qel::app::test {
namespace {

using demo::DemoService;
using nlohmann::ordered_json;

// Nothing is sent merely by opening the window: the demo service must have seen no request before
// the user acts.
TEST(ScreenSwitch, WindowStartsWithAnEmptySignInScreen) {
    AppHarness app;
    EXPECT_EQ(app.window.windowTitle(), QString("QEL Tools"));
    EXPECT_EQ(app.window.size(), QSize(1024, 768));
    LoginFrame& screen = app.login_frame();
    EXPECT_EQ(screen.geometry(), app.window.rect());
    EXPECT_TRUE(screen.account_entry->text().isEmpty());
    EXPECT_TRUE(screen.password_entry->text().isEmpty());
    EXPECT_TRUE(screen.login_button->isEnabled());
    EXPECT_TRUE(app.window.main_frame.isNull());
    EXPECT_TRUE(app.demo.requests().empty());
}

// Both screens are checked because the edit list replaces the sign-in screen between the two
// resizes. The first size is larger than the initial 1024 x 768 and the second smaller, so a
// screen that only grows, or keeps its first size, fails.
TEST(ScreenSwitch, ScreenFollowsTheWindowSize) {
    AppHarness app;
    app.window.resize(1400, 900);
    AppHarness::settle();
    EXPECT_EQ(app.login_frame().geometry(), app.window.rect());
    app.sign_in_as_demo();
    app.window.resize(700, 500);
    AppHarness::settle();
    EXPECT_EQ(app.main_frame().geometry(), app.window.rect());
}

TEST(ScreenSwitch, LogoutAndSignInAgainBuildFreshScreensAndAFreshList) {
    AppHarness app;
    app.sign_in_as_demo();
    // A QPointer turns null when its object is destroyed, so the later isNull() check proves that
    // logout deleted the old list and did not just hide it.
    QPointer<MainFrame> first_list(&app.main_frame());

    AppHarness::click(first_list->logout_button);
    LoginFrame& second_login = app.login_frame();
    EXPECT_TRUE(second_login.account_entry->text().isEmpty());
    EXPECT_TRUE(second_login.password_entry->text().isEmpty());
    EXPECT_TRUE(second_login.login_button->isEnabled());
    EXPECT_TRUE(first_list.isNull());
    // Logout sends nothing.
    EXPECT_EQ(app.demo.requests().size(), 2u);

    app.sign_in(DemoService::rival_account, DemoService::rival_password);
    MainFrame& second_list = app.main_frame();
    EXPECT_EQ(second_list.user_label->text(), QString("Logged in as RivalPlayer"));
    // The demo account's list has at least five rows, so rows left over from the first session
    // would change this count.
    EXPECT_EQ(row_count(*second_list.tree), 2);

    const auto lists = app.requests_to("/edit/list");
    ASSERT_EQ(lists.size(), 2u);
    // The second list must be fetched with the newest token. One kept from the first session would
    // be an earlier entry of issued_tokens().
    EXPECT_EQ(lists[1].json()["auth_token"], ordered_json(app.demo.issued_tokens().back()));
    EXPECT_EQ(lists[1].json()["gamer_id"], ordered_json(DemoService::rival_gamer_id));
    EXPECT_EQ(second_list.auth_token, ordered_json(app.demo.issued_tokens().back()));
}

TEST(ScreenSwitch, RefusalAfterLogoutIsReportedByTheNewScreen) {
    AppHarness app;
    app.sign_in_as_demo();
    AppHarness::click(app.main_frame().logout_button);
    app.sign_in(DemoService::demo_account, "not the password");
    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].title, QString("Error"));
    EXPECT_TRUE(app.login_frame().login_button->isEnabled());
}

TEST(ScreenSwitch, FailedEditListLeavesAFreshSignInScreen) {
    struct Case {
        const char* name;
        FailureSetup failures;
        const char* expected_in_description;
    };
    // With no charts there is no song to look up, so this reply fails only if "songs" is demanded
    // for its own sake.
    const ordered_json charts_without_songs = {{"charts", ordered_json::array()}};
    // The chart has its other members, but "songs" is empty, so looking up song 4 is what fails
    // and the message has to name that id.
    const ordered_json missing_song = {{"songs", ordered_json::object()},
                                       {"charts",
                                        {{{"edit_display_id", 1},
                                          {"song_id", 4},
                                          {"edit_filename", "x"},
                                          {"edit_style", "single"},
                                          {"meter", 1},
                                          {"edit_tags", ordered_json::array()},
                                          {"edit_publicity", "published"}}}}};
    // Builds a setup that cuts one member out of the edit list reply, named by a JSON pointer.
    // "/charts/2/edit_style", for example, takes the style from the third chart, so the failure
    // comes after two earlier charts.
    const auto without = [](const char* pointer) {
        return [pointer](demo::Failures& f) { f.remove_member["/edit/list"] = pointer; };
    };
    const Case cases[] = {
        {"reply not JSON", [](demo::Failures& f) { f.not_json = {"/edit/list"}; }, "edit list"},
        {"no songs", without("/songs"), "songs"},
        {"songs read before charts", canned_reply("/edit/list", charts_without_songs), "songs"},
        {"no charts", without("/charts"), "charts"},
        {"edit without edit_style", without("/charts/2/edit_style"), "edit_style"},
        {"song without artist", without("/songs/7/artist"), "artist"},
        {"song not in songs", canned_reply("/edit/list", missing_song), "4"},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.name);
        AppHarness app(with_failures(failure.failures));
        QPointer<LoginFrame> first_login(&app.login_frame());

        // Capturing starts once the window exists and ends with text(), before the checks, so err
        // holds only what this sign-in wrote.
        StderrCapture capture;
        app.sign_in_as_demo();
        const std::string err = capture.text();

        EXPECT_NE(err.find("QEL Tools: Opening the edit list failed: "), std::string::npos) << err;
        EXPECT_NE(err.find(failure.expected_in_description), std::string::npos) << err;
        EXPECT_EQ(err.find(DemoService::demo_password), std::string::npos) << err;
        // An issued token shows that the sign-in itself succeeded and the failure came from the
        // list. The check must stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(app.demo.issued_tokens().empty());
        EXPECT_EQ(err.find(app.demo.issued_tokens().back()), std::string::npos) << err;

        // A new, empty sign-in screen fills the window; the old one is gone.
        LoginFrame& shown = app.login_frame();
        // data() gives null once the first screen is deleted, so a new screen that happens to
        // reuse the old address is not mistaken for it.
        EXPECT_NE(&shown, first_login.data());
        EXPECT_TRUE(shown.account_entry->text().isEmpty());
        EXPECT_TRUE(shown.login_button->isEnabled());
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(app.window.main_frame.isNull());
        // The search goes through the window's whole object tree, so it also finds a partly built
        // list that main_frame does not point to.
        EXPECT_TRUE(app.window.findChildren<MainFrame*>().isEmpty());
        EXPECT_TRUE(first_login.isNull());
    }
}

}  // namespace
}  // namespace qel::app::test
