/*
 * Lays a framed label over the centre of a window on construction and deletes it on destruction,
 * so the text lasts as long as the object; a null window gets no label.
 */
#include "app/WaitLine.h"

#include <QLabel>
#include <QWidget>

namespace qel::app {

WaitLine::WaitLine(QWidget* window, const QString& text) {
    if (window == nullptr) return;
    auto* label = new QLabel(text, window);
    label->setObjectName(QStringLiteral("wait_label"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Window);
    label->setMargin(12);
    // No layout places the label, so its size and position are set by hand.
    QRect box({}, label->sizeHint());
    box.moveCenter(window->rect().center());
    label->setGeometry(box);
    label->raise();
    label->show();
    label_ = label;
}

WaitLine::~WaitLine() { delete label_.data(); }

}  // namespace qel::app
