/*
 * Implements the Dialogs interface over a parent widget, so that screens holding only the Dialogs
 * reference from AppContext reach these boxes through virtual calls; by that interface, a
 * cancelled file dialog returns an empty text.
 */
#pragma once

#include "app/Dialogs.h"

namespace qel::app {

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
public:
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    QString open_file(QWidget* parent, const QString& title, const QString& filter) override;
    QString save_file(QWidget* parent, const QString& title, const QString& filter, const QString& default_suffix,
                      const QString& proposed_name) override;
};

}  // namespace qel::app
