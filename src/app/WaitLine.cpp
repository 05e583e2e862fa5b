/*
 * Shows a line of text in the middle of a window for as long as the object lives, as a label
 * placed by hand.
 */
#include "app/WaitLine.h"

#include <QLabel>
#include <QWidget>

namespace qel::app {

WaitLine::WaitLine(QWidget* window, const QString& text) {
    // Without a window no label is made; set_text then returns early and the destructor deletes
    // null, which does nothing.
    if (window == nullptr) return;
    auto* label = new QLabel(text, window);
    label->setObjectName(QStringLiteral("wait_label"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Window);
    label->setMargin(12);
    label_ = label;
    place();
    label->raise();
    label->show();
}

WaitLine::~WaitLine() { delete label_.data(); }

void WaitLine::set_text(const QString& text) {
    if (!label_ || label_->text() == text) return;
    label_->setText(text);
    place();
}

void WaitLine::place() {
    // The size follows the text, so set_text must place the label again.
    QRect box({}, label_->sizeHint());
    box.moveCenter(label_->parentWidget()->rect().center());
    label_->setGeometry(box);
}

}  // namespace qel::app
