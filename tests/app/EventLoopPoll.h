#pragma once

#include "WaitUntil.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

namespace qel::app::test {

// How long a test waits for something the program is about to do: far longer
// than it takes on the busiest machine, far shorter than the suite's limit,
// so that a miss fails the test instead of hanging it.
inline constexpr std::chrono::seconds generous_deadline{30};

// Checks a condition from the event loop every 10 ms, for as long as the
// object lives: it runs whenever the program under test takes in its events
// (while it waits for the service, inside a modal dialog, ...). `step`
// returns true once it has seen what it waited for (and done what it had to
// do then), which ends the polling. Once `deadline` has passed without that, a
// test failure names `what` was waited for and `give_up` runs (to end the wait
// the test meant to act in, so that the test goes on to fail instead of hanging).
class EventLoopPoll {
public:
    EventLoopPoll(std::string what, std::function<bool()> step, std::function<void()> give_up = {},
                  std::chrono::milliseconds deadline = generous_deadline);
    EventLoopPoll(const EventLoopPoll&) = delete;
    EventLoopPoll& operator=(const EventLoopPoll&) = delete;

    bool done() const { return done_; }

private:
    void check();

    std::string what_;
    std::function<bool()> step_;
    std::function<void()> give_up_;
    test_support::Deadline deadline_;
    bool done_ = false;
    bool checking_ = false;
    QTimer timer_;
};

}  // namespace qel::app::test
