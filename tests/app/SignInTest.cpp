// The sign-in screen against the demo service: success, refusal, the request
// bodies on the wire, and what a failure leaves behind.
#include "AppHarness.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <regex>
#include <set>

namespace qel::app::test {
namespace {

using demo::DemoService;
using nlohmann::ordered_json;

// The fixed 4 opens the third group as the version digit, and the fourth group must begin with 8,
// 9, a or b, the variant bits of a random UUID. Uppercase digits do not match.
bool is_lowercase_uuid_v4(const std::string& text) {
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(text, form);
}

TEST(SignIn, DemoAccountOpensTheEditListWithAGreeting) {
    AppHarness app;
    // Watches the first screen without owning it, so the check at the end can tell that it was
    // deleted.
    QPointer<LoginFrame> first_screen(&app.login_frame());
    app.sign_in_as_demo();

    MainFrame& list = app.main_frame();
    EXPECT_EQ(list.user_label->text(), QString("Logged in as DemoPlayer"));
    EXPECT_EQ(list.auth_gamer, ordered_json(DemoService::demo_gamer_id));
    ASSERT_EQ(app.demo.issued_tokens().size(), 1u);
    EXPECT_EQ(list.auth_token, ordered_json(app.demo.issued_tokens().back()));
    EXPECT_TRUE(app.dialogs.calls.empty());

    // The sign-in screen was taken out of the window and, once control was
    // back in the event loop, released.
    EXPECT_TRUE(first_screen.isNull());
}

TEST(SignIn, EmailSignsInLikeTheAccountName) {
    AppHarness app;
    app.sign_in(DemoService::demo_email, DemoService::demo_password);
    EXPECT_EQ(app.main_frame().user_label->text(), QString("Logged in as DemoPlayer"));
}

TEST(SignIn, BodyMembersInWireOrderWithAFreshUuidPerAttempt) {
    // Refusing each attempt keeps the sign-in screen in place, so several attempts can follow one
    // another in one window.
    AppHarness app(with_failures([](demo::Failures& f) { f.refuse_sign_in = true; }));
    // Texts go out exactly as typed, blanks included; empty texts are sent too.
    const std::vector<std::pair<std::string, std::string>> attempts = {
        {" demo ", "pass word "}, {"", ""}, {"d\u00e9mo@example.com", "p\u00e4ss\"\\"}};
    // The third attempt has letters outside ASCII, a quote and a backslash, which the JSON text
    // must escape and give back unchanged.
    for (const auto& [account, password] : attempts) app.sign_in(account, password);

    const auto requests = app.requests_to("/sign/in");
    // The loop below indexes requests by attempt, so a differing count has to end the test here.
    ASSERT_EQ(requests.size(), attempts.size());
    std::set<std::string> uuids;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, "POST");
        const ordered_json body = requests[i].json();
        ASSERT_TRUE(body.contains("uuid"));
        const std::string uuid = body["uuid"].get<std::string>();
        EXPECT_TRUE(is_lowercase_uuid_v4(uuid)) << uuid;
        uuids.insert(uuid);
        // The UUID is random, so the expected body borrows the one received. Its form is checked
        // above and its freshness by the set below.
        const ordered_json expected = {
            {"account", attempts[i].first}, {"password", attempts[i].second}, {"uuid", uuid}, {"apiVersion", 6}};
        EXPECT_EQ(body.dump(), expected.dump());  // dump keeps member order
        EXPECT_EQ(requests[i].header("Content-Type").value_or(""), "application/json");
    }
    // A set drops duplicates, so three attempts leave three entries only if no UUID was reused.
    EXPECT_EQ(uuids.size(), attempts.size());
}

TEST(SignIn, RefusalShowsTheErrorBoxKeepsTheFieldsAndEnablesLoginAfterIt) {
    AppHarness app;
    // Starts as true so that the check below also fails if the box never opens and the hook never
    // runs.
    bool enabled_while_box_open = true;
    app.dialogs.while_open = [&](const DialogCall&) {
        enabled_while_box_open = app.login_frame().login_button->isEnabled();
    };
    app.sign_in(DemoService::demo_account, "wrong password");

    LoginFrame& screen = app.login_frame();
    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].kind, QString("error"));
    EXPECT_EQ(app.dialogs.calls[0].title, QString("Error"));
    EXPECT_EQ(app.dialogs.calls[0].text, QString("Invalid username/email or password."));
    // The hook runs inside the error box call, before the sign-in code continues. Login must still
    // be disabled then, which keeps a second attempt from starting under the open box.
    EXPECT_FALSE(enabled_while_box_open);
    EXPECT_TRUE(screen.login_button->isEnabled());
    EXPECT_EQ(screen.account_entry->text(), QString("demo"));
    EXPECT_EQ(screen.password_entry->text(), QString("wrong password"));
    EXPECT_TRUE(app.window.main_frame.isNull());
    // A refused sign-in must stop before the edit list is asked for.
    EXPECT_TRUE(app.requests_to("/edit/list").empty());

    // Corrected, the same screen signs in.
    screen.password_entry->setText(DemoService::demo_password);
    // Only the password was replaced; the account name is still the one left from the refused
    // attempt.
    AppHarness::click(screen.login_button);
    EXPECT_EQ(app.main_frame().user_label->text(), QString("Logged in as DemoPlayer"));
}

// The entries hold valid credentials, so a key press that did start a sign-in would show up as a
// request. Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are
// pressed in both entries.
TEST(SignIn, ReturnInAnEntryStartsNothing) {
    AppHarness app;
    LoginFrame& screen = app.login_frame();
    screen.account_entry->setText(DemoService::demo_account);
    screen.password_entry->setText(DemoService::demo_password);
    for (QLineEdit* entry : {screen.account_entry, screen.password_entry}) {
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_Return);
        QTest::keyClick(entry, Qt::Key_Enter);
    }
    EXPECT_TRUE(app.demo.requests().empty());
    EXPECT_EQ(&app.login_frame(), &screen);
}

TEST(SignIn, PasswordShowsOneStarPerCharacter) {
    AppHarness app;
    QLineEdit* entry = app.login_frame().password_entry;
    EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    // Seven characters are typed, the blank included, and seven stars are expected while text()
    // keeps the real password.
    QTest::keyClicks(entry, "s3cr t!");
    EXPECT_EQ(entry->text(), QString("s3cr t!"));
    EXPECT_EQ(entry->displayText(), QString("*******"));
    entry->setText(QString::fromUtf8("p\u00e4\u20ac"));  // letters outside ASCII show one star each
    // The text is three characters but six bytes in UTF-8 (1 + 2 + 3), so stars counted by byte
    // would give six.
    EXPECT_EQ(entry->displayText(), QString("***"));
}

}  // namespace
}  // namespace qel::app::test
