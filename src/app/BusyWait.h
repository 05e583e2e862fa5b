#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qel::service {
class HttpsClient;
}

namespace qel::app {

// Keeps the window alive but inert while one request runs on the GUI thread.
// For its lifetime:
// - the client's wait hook (called by the transfer while it waits) processes
//   pending events except user input, so the window keeps painting and
//   timers keep running;
// - the application shows the busy cursor;
// - an application-wide event filter swallows every click, key and wheel
//   event that reaches a widget, and holds back a request to close `window`.
// On destruction the input held back by the pump is flushed through the filter
// (so it is dropped, not replayed after the reply), everything is undone, and
// a close request that came in meanwhile is carried out.
class BusyWait final : public QObject {
public:
    BusyWait(service::HttpsClient& client, QWidget* window);
    ~BusyWait() override;

    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // Runs `request` (which talks to the service through `client`) as one wait.
    template <typename Request>
    static auto during(service::HttpsClient& client, QWidget* window, Request&& request)
    {
        BusyWait wait(client, window);
        return request();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    service::HttpsClient& client_;
    QPointer<QWidget> window_;
    bool close_requested_ = false;
};

}  // namespace qel::app
