#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <stdexcept>
#include <type_traits>

#include "service/HttpsClient.h"

namespace qel::app {

// Keeps the window alive but inert while one request runs on the GUI thread.
// For its lifetime:
// - the request's wait hook (called by the transfer while it waits) processes
//   pending events except user input, so the window keeps painting and
//   timers keep running;
// - the application shows the busy cursor;
// - an application-wide event filter swallows every click, key and wheel
//   event that reaches a widget, and holds back a request to close `window`.
// On destruction the input held back by the pump is flushed through the filter
// (so it is dropped, not replayed after the reply), everything is undone, and
// a close request that came in meanwhile is carried out.
// The action that was waiting ends because the user closed the window.
class WindowClosed : public std::runtime_error {
public:
    WindowClosed() : std::runtime_error("the window was closed while waiting for the data service") {}
};

class BusyWait final : public QObject {
public:
    explicit BusyWait(QWidget* window);
    ~BusyWait() override;

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // Hooks for the requests made during this wait.
    const service::RequestHooks& hooks() const { return hooks_; }

    // Runs `request(hooks)` (which passes the hooks to every service call it
    // makes) as one wait and returns its result. When the user closed the window during the
    // wait, the window closes once the reply is in and the action ends there
    // with WindowClosed, so nothing more of it runs behind a closed window.
    template <typename Request>
    static auto during(QWidget* window, Request&& request) {
        using Result = std::invoke_result_t<Request&, const service::RequestHooks&>;
        bool closed = false;
        if constexpr (std::is_void_v<Result>) {
            {
                BusyWait wait(window);
                request(wait.hooks());
                closed = wait.close_requested_;
            }
            throw_if_closed(closed);
        } else {
            std::optional<Result> result;
            {
                BusyWait wait(window);
                result.emplace(request(wait.hooks()));
                closed = wait.close_requested_;
            }
            throw_if_closed(closed);
            return std::move(*result);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void throw_if_closed(bool closed) {
        if (closed) throw WindowClosed();
    }

    service::RequestHooks hooks_;
    QPointer<QWidget> window_;
    bool close_requested_ = false;
};

}  // namespace qel::app
