// The backup's worker thread: jobs run one at a time beside the caller, their
// failures come back at the wait, and the thread outlives no job.
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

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

TEST(WorkerThreadTest, AJobIsStartedOnlyAfterTheOneBeforeWasWaitedFor) {
    WorkerThread worker;
    EXPECT_THROW(worker.wait(), std::logic_error);
    worker.start([] {});
    EXPECT_THROW(worker.start([] {}), std::logic_error);
    worker.wait();
}

// A run that ends by an exception leaves its last job to the destructor,
// which must not return before the job has ended (it uses the run's state).
TEST(WorkerThreadTest, TheDestructorWaitsForAJobUnderWay) {
    std::atomic<bool> ended = false;
    {
        WorkerThread worker;
        worker.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace qel::backup
