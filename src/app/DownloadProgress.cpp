/*
 * Turns progress reports into a window, opened by the first report that arrives once the delay has
 * passed.
 */
#include "DownloadProgress.h"

#include <utility>

namespace qel::app {

DownloadProgress::DownloadProgress(Dialogs& dialogs, QWidget* parent, QString title, QString text,
                                   std::chrono::milliseconds delay)
    : dialogs_(dialogs),
      parent_(parent),
      title_(std::move(title)),
      text_(std::move(text)),
      show_after_(std::chrono::steady_clock::now() + delay) {}

service::RequestHooks DownloadProgress::reporting(const service::RequestHooks& hooks) {
    service::RequestHooks extended = hooks;
    // The earlier hook is copied into the lambda, so it still runs first even when `hooks` is
    // gone.
    extended.on_progress = [this, earlier = hooks.on_progress](std::uint64_t received, std::uint64_t total) {
        if (earlier) earlier(received, total);
        report(received, total);
    };
    return extended;
}

void DownloadProgress::report(std::uint64_t received, std::uint64_t total) {
    if (!window_) {
        // No timer runs: with a 500 ms delay, reports at 200 and 700 ms open the window at 700.
        if (std::chrono::steady_clock::now() < show_after_) return;
        window_ = dialogs_.show_progress(parent_, title_, text_);
    }
    window_->set_progress(received, total);
}

}  // namespace qel::app
