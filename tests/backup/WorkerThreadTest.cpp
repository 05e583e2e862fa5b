// The backup's worker thread: jobs run one at a time beside the caller, in
// their order, their failures come back at the waits, and the thread outlives
// no job.
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qel::backup {
namespace {

TEST(WorkerThreadTest, JobsRunOnTheThreadOneAfterAnotherAndTheirFailuresComeBackAtTheWait) {
    WorkerThread worker;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ran_on;
    int total = 0;
    for (int job = 1; job <= 200; ++job) {
        worker.start([&, job] {
            ran_on = std::this_thread::get_id();
            total += job;
        });
        EXPECT_TRUE(worker.busy());
        worker.wait();
        EXPECT_FALSE(worker.busy());
    }
    EXPECT_EQ(total, 200 * 201 / 2);
    EXPECT_NE(ran_on, caller);

    worker.start([] { throw std::runtime_error("disk full"); });
    try {
        worker.wait();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "disk full");
    }
    worker.start([&] { total = -1; });  // the thread goes on after a failed job
    worker.wait();
    EXPECT_EQ(total, -1);
}

TEST(WorkerThreadTest, JobsStartedAheadRunInTheirOrderAndAreWaitedForOldestFirst) {
    WorkerThread worker;
    EXPECT_THROW(worker.wait(), std::logic_error);
    std::vector<int> ran;  // written by the worker only, read after the waits
    for (int job = 0; job < 3; ++job) worker.start([&ran, job] { ran.push_back(job); });
    worker.start([] { throw std::runtime_error("the fourth failed"); });
    worker.start([&ran] { ran.push_back(4); });
    EXPECT_EQ(worker.busy(), 5u);
    for (int job = 0; job < 3; ++job) worker.wait();
    EXPECT_THROW(worker.wait(), std::runtime_error);
    worker.wait();
    EXPECT_EQ(worker.busy(), 0u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 4}));
}

// A run that ends by an exception leaves its last jobs to the destructor,
// which must not return before they have ended (they use the run's state).
TEST(WorkerThreadTest, TheDestructorWaitsForTheJobsStarted) {
    std::atomic<int> ended = 0;
    {
        WorkerThread worker;
        for (int job = 0; job < 3; ++job) {
            worker.start([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++ended;
            });
        }
    }
    EXPECT_EQ(ended, 3);
}

}  // namespace
}  // namespace qel::backup
