#include "app/BusyWait.h"

#include "service/HttpsClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>

namespace qel::app {

namespace {

// Events by which the user could start something. Pointer motion over a
// widget (enter, leave, hover) starts nothing, so it still reaches the
// widgets and their hover looks stay right.
bool is_user_input(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        return false;
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}

void pump_events_without_input() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

BusyWait::BusyWait(QWidget* window) : window_(window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    hooks_.on_wait = &pump_events_without_input;
}

BusyWait::~BusyWait() {
    // The pump left the user's input of the wait queued; deliver it now, while
    // the filter still drops it, so that no click lands after the reply.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (close_requested_ && window_) window_->close();
}

bool BusyWait::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_) {
        close_requested_ = true;
        event->ignore();  // a close event counts as accepted unless ignored
        return true;
    }
    if (is_user_input(event)) return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace qel::app
