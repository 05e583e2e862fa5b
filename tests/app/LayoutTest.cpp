// Placement of the widgets on both screens: order, empty spaces, centring.
#include "AppHarness.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace qel::app::test {
namespace {

// Empty space between the bottom edge of `upper` and the top edge of `lower`.
int gap(const QWidget* upper, const QWidget* lower) {
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With upper at top 10
    // and 20 high, bottom() is 29, and a lower top of 40 gives 40 - 30 = 10. Overlap gives a
    // negative number. Both widgets need the same parent, as geometry() is relative to it.
    return lower->geometry().top() - (upper->geometry().bottom() + 1);
}

void expect_centred(const QWidget* widget, const QWidget* screen) {
    const int left_space = widget->geometry().left();
    const int right_space = screen->width() - (widget->geometry().right() + 1);
    // One pixel of difference is allowed because an odd remainder cannot be halved: a widget 200
    // wide on a screen 801 wide leaves 601, split into 300 and 301.
    EXPECT_LE(std::abs(left_space - right_space), 1) << widget->objectName().toStdString();
}

TEST(Layout, SignInScreenStacksItsWidgetsFromTheTopCentred) {
    AppHarness app;
    LoginFrame& screen = app.login_frame();
    auto* account_label = screen.findChild<QLabel*>("account_label");
    auto* password_label = screen.findChild<QLabel*>("password_label");
    ASSERT_NE(account_label, nullptr);
    ASSERT_NE(password_label, nullptr);
    EXPECT_EQ(account_label->text(), QString("Username/email:"));
    EXPECT_EQ(password_label->text(), QString("Password:"));
    EXPECT_EQ(screen.login_button->text(), QString("Login"));

    EXPECT_EQ(account_label->geometry().top(), 10);
    EXPECT_EQ(gap(account_label, screen.account_entry), 10);
    EXPECT_EQ(gap(screen.account_entry, password_label), 10);
    EXPECT_EQ(gap(password_label, screen.password_entry), 10);
    EXPECT_EQ(gap(screen.password_entry, screen.login_button), 20);
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             account_label, screen.account_entry, password_label, screen.password_entry, screen.login_button})
        expect_centred(widget, &screen);

    // The rest of the screen below the button stays empty, also when it grows.
    app.window.resize(1200, 1000);
    // The layout follows the resize through events, so these must run before the geometry is read
    // again.
    AppHarness::settle();
    EXPECT_EQ(account_label->geometry().top(), 10);
    EXPECT_EQ(gap(screen.password_entry, screen.login_button), 20);
    expect_centred(screen.login_button, &screen);
}

TEST(Layout, SignInButtonIsNoDefaultButton) {
    AppHarness app;
    // The two flags are checked apart because an auto-default button can become the default later,
    // when it gets the focus in a dialog, even if isDefault() is false now.
    EXPECT_FALSE(app.login_frame().login_button->autoDefault());
    EXPECT_FALSE(app.login_frame().login_button->isDefault());
}

TEST(Layout, EditListScreenSpacesLabelListAndButtons) {
    AppHarness app;
    app.sign_in_as_demo();
    // The sizes go up and then down, so the spacing must hold both when the window grows and when
    // it shrinks.
    for (const QSize size : {QSize(1024, 768), QSize(1300, 900), QSize(600, 400)}) {
        SCOPED_TRACE(size.width());
        app.window.resize(size);
        AppHarness::settle();
        MainFrame& screen = app.main_frame();
        EXPECT_EQ(screen.user_label->geometry().top(), 10);
        expect_centred(screen.user_label, &screen);
        // The label keeps its natural height at each size; together with the fixed gaps below,
        // this leaves all spare height to the list.
        EXPECT_EQ(screen.user_label->height(), screen.user_label->sizeHint().height());

        EXPECT_EQ(gap(screen.user_label, screen.tree), 20);
        EXPECT_EQ(screen.tree->geometry().left(), 20);
        EXPECT_EQ(screen.width() - (screen.tree->geometry().right() + 1), 20);

        EXPECT_EQ(screen.logout_button->text(), QString("Logout"));
        EXPECT_EQ(screen.import_button->text(), QString("Import chart"));
        EXPECT_EQ(screen.export_button->text(), QString("Export chart"));
        for (const QPushButton* button : {screen.logout_button, screen.import_button, screen.export_button}) {
            EXPECT_EQ(gap(screen.tree, button), 20);
            EXPECT_EQ(screen.height() - (button->geometry().bottom() + 1), 10);
            // The buttons do not stretch with the window either, so a wider one only adds space at
            // the two ends of the row.
            EXPECT_EQ(button->size(), button->sizeHint());
        }
        EXPECT_EQ(screen.import_button->x() - (screen.logout_button->geometry().right() + 1), 20);
        EXPECT_EQ(screen.export_button->x() - (screen.import_button->geometry().right() + 1), 20);
        // The three buttons are centred as a group, so the space left of the first is compared
        // with the space right of the last.
        const int left_space = screen.logout_button->x();
        const int right_space = screen.width() - (screen.export_button->geometry().right() + 1);
        EXPECT_LE(std::abs(left_space - right_space), 1);
    }
}

}  // namespace
}  // namespace qel::app::test
