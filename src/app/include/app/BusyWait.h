#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "app/WaitLine.h"
#include "service/HttpsClient.h"

namespace qel::app {

// The action that was waiting ends because the user closed the window. Not a
// failure: the action guard ends the whole action quietly.
class WindowClosed : public std::runtime_error {
public:
    WindowClosed() : std::runtime_error("the window was closed while waiting for the data service") {}
};

// Keeps the window alive but inert while one request runs on the GUI thread.
// For its lifetime:
// - the request's wait hook (called by the transfer while it waits) processes
//   every pending event, so the window keeps painting, timers keep running and
//   a close request from the window manager is taken in at once;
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
    explicit BusyWait(QWidget* window);
    ~BusyWait() override;

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // Hooks for the requests made during this wait.
    const service::RequestHooks& hooks() const { return hooks_; }

    // Runs `request(hooks)` (which passes the hooks to every service call it
    // makes) as one wait and returns its result. When the window was asked to
    // close during the wait, it closes once the reply is in and the action ends
    // there with WindowClosed, so nothing more of it runs behind a closed
    // window. A failure of the request itself propagates as it is (a close
    // asked for meanwhile is still carried out).
    template <typename Request>
    static auto during(QWidget* window, Request&& request) {
        using Result = std::invoke_result_t<Request&, const service::RequestHooks&>;
        BusyWait wait(window);
        if constexpr (std::is_void_v<Result>) {
            request(wait.hooks());
            wait.end();
        } else {
            Result result = request(wait.hooks());
            wait.end();
            return result;
        }
    }

    // The same, with a line in the middle of the window that says what it
    // waits for (WaitLine) for as long as the request runs.
    template <typename Request>
    static auto during(QWidget* window, const QString& waiting_for, Request&& request) {
        const WaitLine line(window, waiting_for);
        return during(window, std::forward<Request>(request));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes in the last events, undoes the wait and carries out a close asked
    // for during it; throws WindowClosed after such a close. Idempotent.
    void end();
    // Undoes the wait; returns whether a close was asked for.
    bool undo();

    service::RequestHooks hooks_;
    QPointer<QWidget> window_;
    bool close_requested_ = false;
    bool ended_ = false;
};

}  // namespace qel::app
