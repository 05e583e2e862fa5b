#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "app/WaitLine.h"
#include "service/HttpsClient.h"
#include "service/Retry.h"

namespace qel::app {

// The action that was waiting ends because the user closed the window. Not a
// failure: the action guard ends the whole action quietly.
class WindowClosed : public std::runtime_error {
public:
    WindowClosed() : std::runtime_error("the window was closed while waiting for the data service") {}
};

// What the window says while one request waits: a line in its middle
// (WaitLine), "Signing in…". `before_retries` shows it only while a retry
// waits, with its retry text, where the screen already says what it waits for
// otherwise (the edit list's loading text, the export's progress window).
// Without a text no line shows.
struct WaitText {
    enum class Shown { throughout, before_retries };

    WaitText() = default;
    WaitText(QString text, Shown shown = Shown::throughout) : text(std::move(text)), shown(shown) {}

    QString text;
    Shown shown = Shown::throughout;
};

// Keeps the window alive but inert while one request runs on the GUI thread,
// tried again after failures that may pass. For its lifetime:
// - the request's wait hook (called by the transfer while it waits) processes
//   every pending event, so the window keeps painting, timers keep running and
//   a close request from the window manager is taken in at once; the waits
//   before retries do the same;
// - the application shows the busy cursor;
// - an application-wide event filter swallows every click, key and wheel
//   event that reaches a widget, and holds back a request to close `window`,
//   however it comes (the window manager, window.close(), the application
//   closing its windows).
// When the wait ends, the events that came in since the last pump are taken
// in too (so input is dropped, not replayed after the reply), everything is
// undone, and a close request that came in meanwhile is carried out.
class BusyWait final : public QObject {
public:
    BusyWait(QWidget* window, WaitText text);
    ~BusyWait() override;

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // Hooks for the requests made during this wait.
    const service::RequestHooks& hooks() const { return hooks_; }

    // Runs `request(hooks)` (which passes the hooks to every service call it
    // makes) as one wait and returns its result, trying it again as `retry`
    // says after a failure that may pass (service::with_retries): each time
    // from its start, so a retried export writes its archive again. While a
    // retry waits the line says so ("Signing in… trying again in 2 s"). When
    // the window was asked to close during the wait, it closes once the reply
    // is in (or at once during a wait before a retry, which is not made) and
    // the action ends there with WindowClosed, so nothing more of it runs
    // behind a closed window. A failure of the request itself propagates as
    // it is (a close asked for meanwhile is still carried out).
    template <typename Request>
    static auto during(QWidget* window, const service::RetryPolicy& retry, const WaitText& text, Request&& request) {
        using Result = std::invoke_result_t<Request&, const service::RequestHooks&>;
        BusyWait wait(window, text);
        const auto attempt = [&] { return request(wait.hooks()); };
        const service::RetryWait before_retry = [&wait](std::chrono::milliseconds pause) {
            wait.wait_before_retry(pause);
        };
        if constexpr (std::is_void_v<Result>) {
            service::with_retries(retry, {}, attempt, before_retry);
            wait.end();
        } else {
            Result result = service::with_retries(retry, {}, attempt, before_retry);
            wait.end();
            return result;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes in the last events, undoes the wait and carries out a close asked
    // for during it; throws WindowClosed after such a close. Idempotent.
    void end();
    // Undoes the wait; returns whether a close was asked for.
    bool undo();
    // Keeps the window painting for `pause`, the line counting it down; a
    // close asked for meanwhile ends the wait and the action (end()).
    void wait_before_retry(std::chrono::milliseconds pause);

    service::RequestHooks hooks_;
    QPointer<QWidget> window_;
    WaitText text_;
    std::optional<WaitLine> line_;
    bool close_requested_ = false;
    bool ended_ = false;
};

}  // namespace qel::app
