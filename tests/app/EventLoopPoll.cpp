/*
 * A repeating timer runs the step until it succeeds or the deadline passes; either way done_ is
 * set, so done() alone does not prove success.
 */
#include "EventLoopPoll.h"

#include <gtest/gtest.h>

#include <utility>

namespace qel::app::test {

EventLoopPoll::EventLoopPoll(std::string what, std::function<bool()> step, std::function<void()> give_up,
                             std::chrono::milliseconds deadline)
    : what_(std::move(what)), step_(std::move(step)), give_up_(std::move(give_up)), deadline_(deadline) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
    timer_.start(10);
}

void EventLoopPoll::check() {
    // A step that takes in events itself must not run again inside itself.
    if (done_ || checking_) return;
    checking_ = true;
    const bool seen = step_();
    checking_ = false;
    if (seen) {
        done_ = true;
    } else if (deadline_.passed()) {
        // Set before give_up_ runs: should that take in events, a nested tick returns at once
        // instead of reporting a second failure.
        done_ = true;
        ADD_FAILURE() << "waited in vain for " << what_;
        if (give_up_) give_up_();
    }
    if (done_) timer_.stop();
}

}  // namespace qel::app::test
