#pragma once

#include "app/Dialogs.h"

#include <QString>

namespace qel::app {

// The real dialogs: QMessageBox, Qt's own QFileDialog, QInputDialog's list
// of items and a progress window.
// The file dialogs open at 900x600 in the detail view (sizes and dates
// shown) and keep nothing on disk. Each kind has a folder of its own for
// the run: open dialogs (the import's) and save dialogs (the export's) start in
// the user's home folder, then where that kind of dialog was left last.
class QtDialogs final : public Dialogs {
public:
    QtDialogs();

    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    QString open_file(QWidget* parent, const QString& title, const QString& filter) override;
    QString save_file(QWidget* parent, const QString& title, const QString& filter, const QString& default_suffix,
                      const QString& proposed_name) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text, const QString& details) override;
    std::optional<int> choose(QWidget* parent, const QString& title, const QString& label,
                              const QStringList& items) override;
    std::unique_ptr<Progress> show_progress(QWidget* parent, const QString& title, const QString& text) override;

    // Where the next open or save dialog starts.
    const QString& open_folder() const { return open_folder_; }
    const QString& save_folder() const { return save_folder_; }

private:
    QString open_folder_;
    QString save_folder_;
};

}  // namespace qel::app
