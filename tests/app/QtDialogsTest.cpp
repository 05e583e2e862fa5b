// The real dialogs behind the seam, opened for real and read back: the error
// box of a refused sign-in, the information box, and both file dialogs.
#include "EventLoopPoll.h"
#include "QtPrinters.h"

#include "app/LoginFrame.h"
#include "app/ProgressWindow.h"
#include "app/QtDialogs.h"
#include "demo/DemoService.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Retry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace qel::app::test {
namespace {

// Rejects the modal dialog that is open, if any: a poll that gave up ends
// the dialog's loop, so that the test fails instead of hanging in it.
void reject_open_dialog() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

// Waits (polling from the event loop the dialog runs) for a modal dialog of
// type T, hands it to `inspect` and rejects it.
template <typename T>
std::unique_ptr<EventLoopPoll> when_modal_opens(std::function<void(T&)> inspect, bool* seen) {
    return std::make_unique<EventLoopPoll>(
        std::string("a modal ") + T::staticMetaObject.className(),
        [inspect, seen] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return false;
            *seen = true;
            inspect(*dialog);
            dialog->reject();
            return true;
        },
        &reject_open_dialog);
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
    const service::RetryPolicy retry;
    bool signed_in = false;
    LoginFrame screen(nullptr, AppContext{service, dialogs, retry}, [&](auto&&...) { signed_in = true; });
    screen.show();
    screen.account_entry->setText("demo");
    screen.password_entry->setText("wrong");

    bool seen = false;
    BoxContents box;
    bool button_enabled_while_open = true;
    const auto watch = when_modal_opens<QMessageBox>(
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
    const auto watch = when_modal_opens<QMessageBox>([&](QMessageBox& shown) { box = read_box(shown); }, &seen);
    dialogs.show_info(nullptr, "Success", "Successfully exported chart.");
    ASSERT_TRUE(seen);
    EXPECT_EQ(box.title, QString("Success"));
    EXPECT_EQ(box.text, QString("Successfully exported chart."));
    EXPECT_EQ(box.icon, QMessageBox::Information);
}

// Runs `act` on the modal dialog of type T once it is open (it ends the
// dialog itself).
template <typename T>
std::unique_ptr<EventLoopPoll> when_open_do(std::function<void(T&)> act) {
    return std::make_unique<EventLoopPoll>(
        std::string("a modal ") + T::staticMetaObject.className(),
        [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return false;
            act(*dialog);
            return true;
        },
        &reject_open_dialog);
}

// The question says No to Enter and Esc, Yes only to its Yes button; its
// details show their first lines, all of them on request.
TEST(QtDialogs, QuestionAnswersNoUnlessYesIsChosen) {
    QtDialogs dialogs;
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines << QStringLiteral("measure %1: 1 added, 0 removed, 0 changed").arg(i);
    const QString details = lines.join(u'\n');
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool expected;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text, informative, detailed;
        const auto watch = when_open_do<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            informative = box.informativeText();
            detailed = box.detailedText();
            c.answer(box);
        });
        EXPECT_EQ(dialogs.confirm(nullptr, "Send to edit", "Replace the steps?", details), c.expected);
        EXPECT_EQ(text, "Replace the steps?");
        EXPECT_EQ(informative, lines.mid(0, 16).join(u'\n'));
        EXPECT_EQ(detailed, details);
    }
}

// The choice shows every item in a list and gives the index of the row
// chosen (by the keys, or of a row whose text another row has too), or
// nothing when cancelled.
TEST(QtDialogs, ChoiceGivesTheIndexOfTheRowChosenOrNothing) {
    QtDialogs dialogs;
    const QStringList items = {"5001: Ocean - Waves (Single, difficulty 9)",
                               "5002: Ocean - Doubles (Double, difficulty 11)"};
    QString label;
    auto watch = when_open_do<QInputDialog>([&](QInputDialog& dialog) {
        label = dialog.labelText();
        auto* list = dialog.findChild<QListView*>();
        ASSERT_NE(list, nullptr) << "a list, every item in sight";
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.choose(nullptr, "Send to edit", "Replace the steps of:", items), std::optional<int>(1));
    EXPECT_EQ(label, "Replace the steps of:");
    watch = when_open_do<QInputDialog>([](QInputDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.choose(nullptr, "Send to edit", "Replace the steps of:", items), std::nullopt);

    const QStringList same_texts{"Ocean Waves", "Midnight Run", "Ocean Waves"};
    watch = when_open_do<QInputDialog>([&](QInputDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString("Compare with"));
        EXPECT_EQ(dialog.labelText(), QString("Which of your edits?"));
        EXPECT_EQ(dialog.comboBoxItems(), same_texts);
        EXPECT_FALSE(dialog.isComboBoxEditable());
        auto* list = dialog.findChild<QListView*>();
        EXPECT_NE(list, nullptr);
        if (list != nullptr) list->setCurrentIndex(list->model()->index(2, 0));  // the same text as the first
        dialog.accept();
    });
    EXPECT_EQ(dialogs.choose(nullptr, "Compare with", "Which of your edits?", same_texts), 2);

    bool seen = false;
    const auto cancel = when_modal_opens<QInputDialog>([](QInputDialog&) {}, &seen);
    EXPECT_EQ(dialogs.choose(nullptr, "Compare with", "Which of your edits?", same_texts), std::nullopt);
    EXPECT_TRUE(seen);
}

TEST(QtDialogs, FileDialogsCarryTitleFilterSuffixAndProposedName) {
    QtDialogs dialogs;
    bool seen = false;
    QString title;
    QStringList filters;
    auto watch = when_modal_opens<QFileDialog>(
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
    watch = when_modal_opens<QFileDialog>(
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

TEST(QtDialogs, FileDialogsOpenLargeInTheDetailView) {
    QtDialogs dialogs;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        bool seen = false;
        QSize size;
        QFileDialog::ViewMode mode = QFileDialog::List;
        const auto watch = when_modal_opens<QFileDialog>(
            [&](QFileDialog& shown) {
                size = shown.size();
                mode = shown.viewMode();
            },
            &seen);
        if (save) {
            dialogs.save_file(nullptr, "Export edit as...", "Zip files (*.zip)", "zip", "Ocean Waves");
        } else {
            dialogs.open_file(nullptr, "Choose a simfile", "Simfiles (*.sm)");
        }
        ASSERT_TRUE(seen);
        EXPECT_EQ(size, QSize(900, 600));
        EXPECT_EQ(mode, QFileDialog::Detail);
    }
}

// Answers the next modal file dialog: notes the folder it opened in, then
// chooses `path` in it (or cancels, when `path` is empty). The dialog lists
// folders in the background, so it is accepted only once it reports `path`
// as its selection.
std::unique_ptr<EventLoopPoll> answer_file_dialog(QString* opened_in, const QString& path) {
    return std::make_unique<EventLoopPoll>(
        "a file dialog with " + (path.isEmpty() ? QString("nothing to choose") : path + " chosen").toStdString(),
        [opened_in, path, chosen = false]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return false;
            if (!chosen) {
                *opened_in = dialog->directory().absolutePath();
                if (path.isEmpty()) {
                    dialog->reject();
                    return true;
                }
                // As the user does: go to the file's folder and type its name.
                dialog->setDirectory(QFileInfo(path).absolutePath());
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(path).fileName());
                chosen = true;
            }
            if (dialog->selectedFiles() != QStringList{path}) return false;
            static_cast<QDialog*>(dialog)->accept();
            return true;
        },
        &reject_open_dialog);
}

// HOME and the configuration folder pointed at an empty folder of their own
// for one test, and put back afterwards.
class EmptyHome {
public:
    EmptyHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    }
    ~EmptyHome() {
        qputenv("HOME", home_);
        qputenv("XDG_CONFIG_HOME", config_);
    }
    QStringList contents() const {
        QStringList found;
        for (const QFileInfo& entry :
             QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            found << entry.fileName();
        return found;
    }
    QTemporaryDir dir;

private:
    QByteArray home_;
    QByteArray config_;
};

TEST(QtDialogs, EachFileDialogStartsAtHomeThenWhereItWasLeftAndKeepsNothingOnDisk) {
    EmptyHome home;
    ASSERT_TRUE(home.dir.isValid());
    const QString simfiles = home.dir.path() + "/simfiles";
    const QString archives = home.dir.path() + "/archives";
    ASSERT_TRUE(QDir().mkpath(simfiles) && QDir().mkpath(archives));
    QFile simfile(simfiles + "/song.sm");
    ASSERT_TRUE(simfile.open(QIODevice::WriteOnly));
    simfile.close();

    QtDialogs dialogs;
    QString opened_in;
    auto answer = answer_file_dialog(&opened_in, simfiles + "/song.sm");
    EXPECT_EQ(dialogs.open_file(nullptr, "Choose a simfile", "Simfiles (*.sm)"), simfiles + "/song.sm");
    EXPECT_EQ(opened_in, home.dir.path());

    // The export's dialog has a folder of its own.
    answer = answer_file_dialog(&opened_in, archives + "/edit.zip");
    EXPECT_EQ(dialogs.save_file(nullptr, "Export edit as...", "Zip files (*.zip)", "zip", "edit"),
              archives + "/edit.zip");
    EXPECT_EQ(opened_in, home.dir.path());

    answer = answer_file_dialog(&opened_in, QString());
    EXPECT_EQ(dialogs.open_file(nullptr, "Choose a simfile", "Simfiles (*.sm)"), QString());
    EXPECT_EQ(opened_in, simfiles);
    answer = answer_file_dialog(&opened_in, QString());
    EXPECT_EQ(dialogs.save_file(nullptr, "Export edit as...", "Zip files (*.zip)", "zip", "edit"), QString());
    EXPECT_EQ(opened_in, archives);

    // No history, settings or anything else was written: not in the new HOME,
    // and not where Qt keeps the dialog's state ("QtProject" user settings,
    // whose location Qt may have fixed before HOME was changed).
    EXPECT_EQ(home.contents(), (QStringList{"archives", "simfiles"}));
    const QSettings dialog_state(QSettings::UserScope, "QtProject");
    EXPECT_EQ(dialog_state.allKeys(), QStringList()) << dialog_state.fileName().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dialog_state.fileName())) << dialog_state.fileName().toStdString();
    EXPECT_EQ(QDir(archives).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(QtDialogs, ProgressWindowShowsBytesOfTotalWithoutCancelAndClosesWhenDestroyed) {
    QWidget parent;
    parent.show();
    auto progress = QtDialogs().show_progress(&parent, "Export chart", "Downloading");
    QPointer<QDialog> dialog = static_cast<ProgressWindow&>(*progress).dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString("Export chart"));
    EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty());
    auto* bar = dialog->findChild<QProgressBar*>("bar");
    auto* amount = dialog->findChild<QLabel*>("amount_label");
    ASSERT_TRUE(bar && amount);

    progress->set_progress(512 * 1024, 2 * 1024 * 1024);
    EXPECT_EQ(bar->value() * 4, bar->maximum());
    EXPECT_EQ(amount->text(), QString("512.00 KiB of 2.00 MiB"));
    progress->set_progress(3000, 0);  // size unknown: a busy bar and the bytes so far
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(amount->text(), QString("2.93 KiB"));

    // Escape does not close it; only its owner does.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Nor does it block the window manager's close of the window below it
    // (which the window's busy wait holds back until the downloads end).
    parent.windowHandle()->close();
    EXPECT_FALSE(parent.isVisible());
    progress.reset();
    EXPECT_TRUE(dialog.isNull());
}

}  // namespace
}  // namespace qel::app::test
