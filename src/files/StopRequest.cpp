/*
 * Keeps one process-wide flag that a signal handler can set and that work polls, turning it into a
 * Stopped exception. The flag stays set until cleared, so later checks throw too.
 */
#include "files/StopRequest.h"

#include <atomic>
#include <thread>

namespace qel::files {
namespace {

std::atomic<bool> stop_flag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");

}  // namespace

void request_stop() noexcept { stop_flag.store(true, std::memory_order_relaxed); }

void clear_stop_request() noexcept { stop_flag.store(false, std::memory_order_relaxed); }

bool stop_requested() noexcept { return stop_flag.load(std::memory_order_relaxed); }

void throw_if_stop_requested() {
    if (stop_requested()) throw Stopped();
}

// Sleeps in short steps so that a request is noticed early: 50 ms becomes about 20, 20 and 10.
void wait_unless_stopped(std::chrono::milliseconds duration) {
    constexpr std::chrono::milliseconds step{20};
    const auto until = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        throw_if_stop_requested();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, until - now));
    }
    // Catches a request made during the last sleep.
    throw_if_stop_requested();
}

}  // namespace qel::files
