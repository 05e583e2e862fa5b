#include "app/NoticeLine.h"

#include <QAccessible>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace qel::app {

namespace {

const QString notice_name = QStringLiteral("notice_line");

// The room left on either side of the line, so that a long text wraps
// inside the window instead of running past its edges.
constexpr int side_room = 20;

}  // namespace

NoticeLine::NoticeLine(QWidget* window, const QString& text) : QLabel(text, window) {
    setObjectName(notice_name);
    setAccessibleName(tr("Notice"));
    setToolTip(tr("Click or press Esc to close"));
    setTextFormat(Qt::PlainText);  // file names and service texts are shown as they are
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMargin(12);
    setCursor(Qt::PointingHandCursor);
    window->installEventFilter(this);
    place();
    raise();
    show();
    // Screen readers announce it as they do a message box's text.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

NoticeLine* NoticeLine::show_in(QWidget* widget, const QString& text) {
    if (widget == nullptr) return nullptr;
    QWidget* window = widget->window();
    dismiss(window);
    return new NoticeLine(window, text);
}

NoticeLine* NoticeLine::of(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    return widget->window()->findChild<NoticeLine*>(notice_name, Qt::FindDirectChildrenOnly);
}

bool NoticeLine::dismiss(QWidget* widget) {
    NoticeLine* notice = of(widget);
    if (notice == nullptr) return false;
    notice->take_away();
    return true;
}

void NoticeLine::mousePressEvent(QMouseEvent* event) {
    event->accept();
    take_away();
}

bool NoticeLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) place();
        // A screen put into the window after the notice would cover it.
        if (event->type() == QEvent::ChildAdded) QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QLabel::eventFilter(watched, event);
}

void NoticeLine::place() {
    // On one line when the window is wide enough, wrapped otherwise.
    const QRect window = parentWidget()->rect();
    const int one_line = fontMetrics().horizontalAdvance(text()) + 2 * (margin() + frameWidth()) + 2;
    const int width = std::min(one_line, std::max(window.width() - 2 * side_room, 1));
    QRect box(0, 0, width, heightForWidth(width));
    box.moveCenter(window.center());
    setGeometry(box);
}

void NoticeLine::take_away() {
    // Out of the window at once (of() no longer finds it); released once
    // control is back in the event loop, since this may be its own handler.
    hide();
    setObjectName(QString());
    parentWidget()->removeEventFilter(this);
    deleteLater();
}

}  // namespace qel::app
