#pragma once

#include "app/Dialogs.h"

#include <QPointer>

class QDialog;
class QLabel;
class QProgressBar;

namespace qel::app {

// The real progress window: a small dialog over its parent with a text, a
// bar and the amount received ("3.50 MiB of 300 MiB"), and no cancel button;
// the user can neither close it nor press Escape on it. It is shown during a
// busy wait, which keeps the user's input from the window meanwhile. Destroying this object
// closes it. A bar of unknown length (total 0) shows a busy indicator.
class ProgressWindow final : public Dialogs::Progress {
public:
    ProgressWindow(QWidget* parent, const QString& title, const QString& text);
    ~ProgressWindow() override;

    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void set_progress(std::uint64_t received, std::uint64_t total) override;

    QDialog* dialog() const { return dialog_; }

private:
    QPointer<QDialog> dialog_;  // owned; QPointer in case its parent goes first
    QLabel* amount_label_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

}  // namespace qel::app
