// The real dialogs behind the seam, opened for real and read back: the error
// box of a refused sign-in, the information box, and both file dialogs.
#include "QtPrinters.h"

#include "DemoService.h"
#include "app/LoginFrame.h"
#include "app/QtDialogs.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qel::app::test {
namespace {

// Waits (polling from the event loop the dialog runs) for a modal dialog of
// type T, hands it to `inspect` and rejects it.
template <typename T>
void when_modal_opens(std::function<void(T&)> inspect, bool* seen) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, inspect, seen] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->stop();
        poll->deleteLater();
        *seen = true;
        inspect(*dialog);
        dialog->reject();
    });
    poll->start(10);
}

struct BoxContents {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

BoxContents read_box(QMessageBox& box) { return {box.windowTitle(), box.text(), box.icon()}; }

TEST(QtDialogs, RefusedSignInOpensTheRealErrorBox) {
    demo::DemoService demo;
    service::ClientOptions options;
    options.service_root = demo.root();
    options.extra_ca_file = demo.ca_file();
    service::HttpsClient client(options);
    service::QelService service(client);
    QtDialogs dialogs;
    bool signed_in = false;
    LoginFrame screen(nullptr, AppContext{service, dialogs}, [&](auto&&...) { signed_in = true; });
    screen.show();
    screen.account_entry->setText("demo");
    screen.password_entry->setText("wrong");

    bool seen = false;
    BoxContents box;
    bool button_enabled_while_open = true;
    when_modal_opens<QMessageBox>(
        [&](QMessageBox& shown) {
            box = read_box(shown);
            button_enabled_while_open = screen.login_button->isEnabled();
        },
        &seen);
    QTest::mouseClick(screen.login_button, Qt::LeftButton);

    ASSERT_TRUE(seen);
    EXPECT_EQ(box.title, QString("Error"));
    EXPECT_EQ(box.text, QString("Invalid username/email or password."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(button_enabled_while_open);
    EXPECT_TRUE(screen.login_button->isEnabled());
    EXPECT_FALSE(signed_in);
}

TEST(QtDialogs, InformationBoxShowsTitleAndText) {
    QtDialogs dialogs;
    bool seen = false;
    BoxContents box;
    when_modal_opens<QMessageBox>([&](QMessageBox& shown) { box = read_box(shown); }, &seen);
    dialogs.show_info(nullptr, "Success", "Successfully exported chart.");
    ASSERT_TRUE(seen);
    EXPECT_EQ(box.title, QString("Success"));
    EXPECT_EQ(box.text, QString("Successfully exported chart."));
    EXPECT_EQ(box.icon, QMessageBox::Information);
}

TEST(QtDialogs, FileDialogsCarryTitleFilterSuffixAndProposedName) {
    QtDialogs dialogs;
    bool seen = false;
    QString title;
    QStringList filters;
    when_modal_opens<QFileDialog>(
        [&](QFileDialog& shown) {
            title = shown.windowTitle();
            filters = shown.nameFilters();
            EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptOpen);
        },
        &seen);
    EXPECT_EQ(dialogs.open_file(nullptr, "Choose a simfile", "Simfiles (*.sm)"), QString());
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QString("Choose a simfile"));
    EXPECT_EQ(filters, QStringList{"Simfiles (*.sm)"});

    seen = false;
    QString suffix;
    QString proposed;
    when_modal_opens<QFileDialog>(
        [&](QFileDialog& shown) {
            title = shown.windowTitle();
            filters = shown.nameFilters();
            suffix = shown.defaultSuffix();
            EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(shown.testOption(QFileDialog::DontConfirmOverwrite));
            const auto entries = shown.findChildren<QLineEdit*>();
            for (const QLineEdit* entry : entries)
                if (entry->isVisible() && !entry->text().isEmpty()) proposed = entry->text();
        },
        &seen);
    EXPECT_EQ(dialogs.save_file(nullptr, "Export edit as...", "Zip files (*.zip)", "zip", "Ocean Waves"), QString());
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QString("Export edit as..."));
    EXPECT_EQ(filters, QStringList{"Zip files (*.zip)"});
    EXPECT_EQ(suffix, QString("zip"));
    EXPECT_EQ(proposed, QString("Ocean Waves"));
}

}  // namespace
}  // namespace qel::app::test
