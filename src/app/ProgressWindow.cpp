#include "app/ProgressWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qel::app {

namespace {

// A dialog that only its owner closes: Escape and the window's close button
// would reject it, and rejecting does nothing.
class UnclosableDialog final : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

constexpr int bar_steps = 1000;

QString amount_text(std::uint64_t received, std::uint64_t total) {
    const QLocale locale;
    const QString got = locale.formattedDataSize(static_cast<qint64>(received));
    if (total == 0) return got;
    return QCoreApplication::translate("ProgressWindow", "%1 of %2")
        .arg(got, locale.formattedDataSize(static_cast<qint64>(total)));
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title, const QString& text)
    : dialog_(new UnclosableDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)) {
    dialog_->setObjectName(QStringLiteral("progress_window"));
    dialog_->setWindowTitle(title);
    // Modal for the user, not for Qt: the busy wait around the downloads
    // already keeps every input from the window, and a window that Qt sees as
    // blocked by a modal one drops the window manager's close instead of
    // letting the wait carry it out when the downloads end.
    dialog_->setWindowModality(Qt::NonModal);

    auto* text_label = new QLabel(text, dialog_);
    text_label->setObjectName(QStringLiteral("text_label"));
    bar_ = new QProgressBar(dialog_);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setMinimumWidth(320);
    bar_->setTextVisible(false);
    amount_label_ = new QLabel(dialog_);
    amount_label_->setObjectName(QStringLiteral("amount_label"));

    auto* layout = new QVBoxLayout(dialog_);
    layout->addWidget(text_label);
    layout->addWidget(bar_);
    layout->addWidget(amount_label_);
    set_progress(0, 0);
    dialog_->show();
}

ProgressWindow::~ProgressWindow() { delete dialog_.data(); }

void ProgressWindow::set_progress(std::uint64_t received, std::uint64_t total) {
    if (!dialog_) return;
    if (total == 0) {
        bar_->setRange(0, 0);  // busy indicator
    } else {
        bar_->setRange(0, bar_steps);
        const std::uint64_t done = received >= total ? total : received;
        bar_->setValue(static_cast<int>(done * bar_steps / total));
    }
    amount_label_->setText(amount_text(received, total));
}

}  // namespace qel::app
