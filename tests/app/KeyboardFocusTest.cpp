// Keyboard use of the window: where the focus is on each new screen and after
// a refused sign-in, the Tab order, and what typed keys reach. Keys are sent
// to whichever widget has the focus, as a keyboard does.
#include "AppHarness.h"
#include "EventLoopPoll.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

namespace qel::app::test {
namespace {

using demo::DemoService;

// The harness's window, made the active window so that it has a focus widget.
class KeyboardFocus : public ::testing::Test {
protected:
    // Runs before each test body. A failed assertion here skips the body, which matters because
    // QApplication::focusWidget() is null while no window of the program is active, and the
    // helpers below send keys to whatever it returns.
    void SetUp() override {
        app.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window, std::chrono::milliseconds(generous_deadline).count()));
        AppHarness::settle();
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // The focus is looked up once per call, so the whole text goes to the widget that had the
    // focus when typing began.
    static void type(const QString& text) { QTest::keyClicks(focused(), text); }
    static void press_tab() {
        QTest::keyClick(focused(), Qt::Key_Tab);
        // Lets pending events run, so that the next focused() sees the result of this key.
        AppHarness::settle();
    }

    // The widgets that get the focus after each of `count` presses of Tab.
    static std::vector<QWidget*> tab_stops(int count) {
        // The result depends on where the focus is at the call: the starting widget is not listed
        // unless Tab comes round to it again.
        std::vector<QWidget*> stops;
        for (int i = 0; i < count; ++i) {
            press_tab();
            stops.push_back(focused());
        }
        return stops;
    }

    // The edit list, whatever view class shows it.
    QAbstractItemView* list() { return app.main_frame().findChild<QAbstractItemView*>("tree"); }

    void click_row(int row) {
        QAbstractItemView* view = list();
        // visualRect() answers in viewport coordinates, so the click below has to go to the
        // viewport and not to the view itself.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        AppHarness::settle();
    }

    AppHarness app;
};

TEST_F(KeyboardFocus, SignInScreenStartsInTheAccountEntryAndTabsToPasswordThenLogin) {
    LoginFrame& screen = app.login_frame();
    EXPECT_EQ(focused(), screen.account_entry);
    // The third Tab wraps round to the account entry, which shows that the screen has no other
    // stop: a fourth widget in the chain would take its place in the list.
    EXPECT_EQ(tab_stops(3), (std::vector<QWidget*>{screen.password_entry, screen.login_button, screen.account_entry}));
}

TEST_F(KeyboardFocus, AfterSignInTheListHasTheFocusWithNothingSelected) {
    app.sign_in_as_demo();
    MainFrame& screen = app.main_frame();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(focused(), list());
    // The focus alone must not select a row, since the chart buttons below are expected to stay
    // disabled until one is chosen.
    EXPECT_FALSE(list()->selectionModel()->hasSelection());
    EXPECT_FALSE(screen.import_button->isEnabled());
    EXPECT_FALSE(screen.export_button->isEnabled());

    // Tab skips the chart actions while they are disabled.
    QWidget* tree = list();
    EXPECT_EQ(tab_stops(2), (std::vector<QWidget*>{screen.logout_button, tree}));
    // Selecting a row enables both chart buttons, so the round grows from two stops to four. The
    // click also leaves the focus in the list, where the count starts and ends.
    click_row(1);
    EXPECT_EQ(tab_stops(4),
              (std::vector<QWidget*>{screen.logout_button, screen.import_button, screen.export_button, tree}));
}

TEST_F(KeyboardFocus, KeysTypedAfterLogoutSignInWithTheTypedAccount) {
    app.sign_in_as_demo();
    AppHarness::click(app.main_frame().logout_button);

    LoginFrame& screen = app.login_frame();
    EXPECT_EQ(focused(), screen.account_entry);
    // No widget is clicked first: the text lands in the account entry only because the screen put
    // the focus there after the logout.
    type(DemoService::rival_account);
    press_tab();
    type(DemoService::rival_password);
    EXPECT_EQ(screen.account_entry->text(), QString(DemoService::rival_account));
    EXPECT_EQ(screen.password_entry->text(), QString(DemoService::rival_password));
    AppHarness::click(screen.login_button);

    const auto sign_ins = app.requests_to("/sign/in");
    // The first request came from sign_in_as_demo(), the second from the typed account. The
    // assertion also keeps the index 1 below in range.
    ASSERT_EQ(sign_ins.size(), 2u);
    EXPECT_EQ(sign_ins[1].json().at("account"), DemoService::rival_account);
    EXPECT_EQ(sign_ins[1].json().at("password"), DemoService::rival_password);
    EXPECT_EQ(app.main_frame().user_label->text(), QString("Logged in as ") + DemoService::rival_username);
}

TEST_F(KeyboardFocus, RefusedSignInSelectsThePasswordForRetyping) {
    LoginFrame& screen = app.login_frame();
    type(DemoService::demo_account);
    press_tab();
    type("wrong password");
    AppHarness::click(screen.login_button);

    ASSERT_EQ(app.dialogs.calls.size(), 1u);
    EXPECT_EQ(app.dialogs.calls[0].text, QString("Invalid username/email or password."));
    // The click was on the login button, so the focus has to be moved back to the password entry
    // once the error has been shown.
    EXPECT_EQ(focused(), screen.password_entry);
    EXPECT_EQ(screen.account_entry->text(), QString(DemoService::demo_account));
    EXPECT_EQ(screen.password_entry->text(), QString("wrong password"));
    // The refused text is kept but wholly selected, so the next key replaces it. Without the
    // selection, the typed password would be added to the wrong one and the second sign-in refused
    // too.
    EXPECT_EQ(screen.password_entry->selectedText(), QString("wrong password"));

    // Typing replaces the wrong password.
    type(DemoService::demo_password);
    EXPECT_EQ(screen.password_entry->text(), QString(DemoService::demo_password));
    AppHarness::click(screen.login_button);
    EXPECT_EQ(app.main_frame().user_label->text(), QString("Logged in as ") + DemoService::demo_username);
}

// A screen reader announces an entry by its accessible name, which Qt can take from the label
// whose buddy the entry is. The names expected here lack the colon that the labels show on screen.
TEST(Accessibility, EntriesAreNamedAndLabelledByTheirLabels) {
    AppHarness app;
    LoginFrame& screen = app.login_frame();
    const struct {
        const char* label;
        QLineEdit* entry;
        const char* name;
    } cases[] = {{"account_label", screen.account_entry, "Username/email"},
                 {"password_label", screen.password_entry, "Password"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto* label = screen.findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr);
        // The buddy link is checked apart from the name, since a name set directly on the entry
        // would satisfy the name check without it.
        EXPECT_EQ(label->buddy(), c.entry);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.entry);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString(c.name));
    }
}

}  // namespace
}  // namespace qel::app::test
