#pragma once

// Waiting in tests for something that is about to happen, however busy the
// machine is: a condition checked again and again until it holds or a
// deadline far beyond what the busiest machine needs has passed.

#include <chrono>
#include <functional>

namespace qel::test_support {

// How long a test waits for something a program or a thread is about to do:
// far longer than it takes on the busiest machine, far shorter than a test's
// time limit, so that a miss fails the test instead of hanging it.
inline constexpr std::chrono::seconds generous_deadline{60};

// A point in time `length` from now.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds length = generous_deadline);

    bool passed() const;
    // The time still left; zero once the deadline has passed.
    std::chrono::milliseconds left() const;

private:
    std::chrono::steady_clock::time_point end_;
};

// Checks `condition` every `pause` until it holds or `deadline` has passed;
// whether it held. The condition is checked once more at the deadline, so a
// condition that holds at once never waits.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline = generous_deadline,
                std::chrono::milliseconds pause = std::chrono::milliseconds(10));

}  // namespace qel::test_support
