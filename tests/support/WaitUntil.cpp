/*
 * Polls a condition against a deadline kept on the steady clock, so a change of the system time
 * neither shortens nor stretches a wait.
 */
#include "WaitUntil.h"

#include <algorithm>
#include <thread>

namespace qel::test_support {

Deadline::Deadline(std::chrono::milliseconds length) : end_(std::chrono::steady_clock::now() + length) {}

bool Deadline::passed() const { return std::chrono::steady_clock::now() >= end_; }

std::chrono::milliseconds Deadline::left() const {
    // Rounded up: 0.4 ms left counts as 1 ms, so wait_until does not spin on zero-length sleeps
    // just before the end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
                std::chrono::milliseconds pause) {
    const Deadline end(deadline);
    while (!condition()) {
        if (end.passed()) return condition();
        // The last sleep is cut to the time left: 4 ms, not the full pause of 10.
        std::this_thread::sleep_for(std::min(pause, end.left()));
    }
    return true;
}

}  // namespace qel::test_support
