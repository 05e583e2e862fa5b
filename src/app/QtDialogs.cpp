#include "app/QtDialogs.h"

#include "app/ProgressWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QListView>
#include <QMessageBox>
#include <QSettings>

namespace qel::app {

namespace {

// Qt's own file dialog reads its history, sidebar and last folder from the
// user's "QtProject" settings when it is built and writes them back
// (~/.config/QtProject.conf) when it is destroyed. The program keeps nothing
// between runs, so user settings are pointed where no file can be made
// (/dev/null is not a folder): the reads find nothing, the writes fail
// quietly. The program itself reads and writes no settings.
void keep_no_settings_on_disk() {
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

// Qt's own dialog, never the desktop's: a desktop's dialog keeps a history of
// its own (such as a list of recently used files). It opens large enough to
// show every file's size, type and date beside its name, in the detail view.
void use_qt_dialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(900, 600);
}

// Runs `dialog` and returns the chosen path, or an empty text when it was
// cancelled. `folder` becomes the folder of the chosen file, or the folder the
// dialog was left in.
QString run_file_dialog(QFileDialog& dialog, QString& folder) {
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const QString path = accepted ? dialog.selectedFiles().constFirst() : QString();
    folder = accepted ? QFileInfo(path).absolutePath() : dialog.directory().absolutePath();
    return path;
}

}  // namespace

QtDialogs::QtDialogs() : open_folder_(QDir::homePath()), save_folder_(QDir::homePath()) { keep_no_settings_on_disk(); }

void QtDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

void QtDialogs::show_info(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

QString QtDialogs::open_file(QWidget* parent, const QString& title, const QString& filter) {
    QFileDialog dialog(parent, title, open_folder_, filter);
    use_qt_dialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run_file_dialog(dialog, open_folder_);
}

QString QtDialogs::save_file(QWidget* parent, const QString& title, const QString& filter,
                             const QString& default_suffix, const QString& proposed_name) {
    // Confirming the replacement of an existing file is on by default.
    QFileDialog dialog(parent, title, save_folder_, filter);
    use_qt_dialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(default_suffix);
    dialog.selectFile(proposed_name);
    return run_file_dialog(dialog, save_folder_);
}

bool QtDialogs::confirm(QWidget* parent, const QString& title, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);  // names from files and the service are shown as they are
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // The first lines of the details show at once; all of them on request.
    const QStringList lines = details.split(u'\n');
    constexpr int lines_shown = 16;
    box.setInformativeText(lines.mid(0, lines_shown).join(u'\n'));
    if (lines.size() > lines_shown) box.setDetailedText(details);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> QtDialogs::choose(QWidget* parent, const QString& title, const QString& label,
                                     const QStringList& items) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // A list rather than a drop-down: every item in sight, chosen by arrow
    // keys or typing its first letters, Enter to take it.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.resize(600, 400);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // By its place, not its text: two edits may read the same.
    const auto* list = dialog.findChild<QListView*>();
    const int index =
        list != nullptr ? list->currentIndex().row() : static_cast<int>(items.indexOf(dialog.textValue()));
    if (index < 0 || index >= items.size()) return std::nullopt;
    return index;
}

std::unique_ptr<Dialogs::Progress> QtDialogs::show_progress(QWidget* parent, const QString& title,
                                                            const QString& text) {
    return std::make_unique<ProgressWindow>(parent, title, text);
}

}  // namespace qel::app
