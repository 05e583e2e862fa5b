#include "app/BusyWait.h"

#include "service/HttpsClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <thread>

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

// Every pending event, input included: the filter drops the input. Leaving
// input queued instead would also leave the window manager's close message
// queued (the platform counts it as input), so a close would only arrive
// after the action went on.
void pump_events() { QCoreApplication::processEvents(); }

// How often a wait before a retry takes in the events: as often as a request's
// wait does.
constexpr std::chrono::milliseconds pump_interval{20};

// The line while a retry waits `left`: "Loading the chart… trying again in 2 s",
// the seconds rounded up, so that it never says 0.
QString retry_text(const QString& text, std::chrono::milliseconds left) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    return text + QObject::tr(" trying again in %1 s").arg(seconds);
}

}  // namespace

BusyWait::BusyWait(QWidget* window, WaitText text) : window_(window), text_(std::move(text)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    hooks_.on_wait = &pump_events;
    if (!text_.text.isEmpty() && text_.shown == WaitText::Shown::throughout) line_.emplace(window, text_.text);
}

BusyWait::~BusyWait() {
    // Left by a failure of the request: undo the wait and close if asked to,
    // but let the failure be what ends the action.
    if (!ended_ && undo() && window_) window_->close();
}

void BusyWait::end() {
    if (ended_) return;
    // What came in since the last pump (the reply may have been quick) is
    // taken in while the filter still drops input and holds back a close. Two
    // passes: what the platform reads in one pass (the window manager's close
    // message) reaches the window in the next.
    pump_events();
    pump_events();
    if (!undo()) return;
    if (window_) window_->close();
    throw WindowClosed();
}

void BusyWait::wait_before_retry(std::chrono::milliseconds pause) {
    const auto until = std::chrono::steady_clock::now() + pause;
    if (!line_ && !text_.text.isEmpty()) line_.emplace(window_, text_.text);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (line_ && left.count() > 0) line_->set_text(retry_text(text_.text, left));
        pump_events();
        if (close_requested_) end();  // throws WindowClosed: no retry behind a closed window
        if (left.count() <= 0) break;
        std::this_thread::sleep_for(std::min(left, pump_interval));
    }
    if (text_.shown == WaitText::Shown::before_retries)
        line_.reset();
    else if (line_)
        line_->set_text(text_.text);
}

bool BusyWait::undo() {
    ended_ = true;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    return close_requested_;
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
