#pragma once

#include "app/Dialogs.h"
#include "service/HttpsClient.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace qel::app {

// The progress of the downloads of one action. Once they have run for longer
// than `delay`, a progress window is shown through the dialogs seam and kept
// up to date; it closes when this object is destroyed, whether the downloads
// worked or failed. Quick downloads show nothing.
class DownloadProgress {
public:
    static constexpr std::chrono::milliseconds default_delay{500};

    DownloadProgress(Dialogs& dialogs, QWidget* parent, QString title, QString text,
                     std::chrono::milliseconds delay = default_delay);

    DownloadProgress(const DownloadProgress&) = delete;
    DownloadProgress& operator=(const DownloadProgress&) = delete;

    // `hooks` with their progress hook also reporting here. The result refers
    // to this object: use it only while this object lives.
    service::RequestHooks reporting(const service::RequestHooks& hooks);

    // Bytes received of the running download, of `total` (0: not known).
    void report(std::uint64_t received, std::uint64_t total);

private:
    Dialogs& dialogs_;
    QWidget* parent_;
    QString title_;
    QString text_;
    std::chrono::steady_clock::time_point show_after_;
    std::unique_ptr<Dialogs::Progress> window_;
};

}  // namespace qel::app
