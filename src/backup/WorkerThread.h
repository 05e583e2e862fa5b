#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qel::backup {

// One thread kept for a run, doing the jobs it is handed one after another,
// in the order they were started, while the caller goes on with its own work;
// the caller later waits for them, oldest first. A job leaves its results
// where the caller reads them after the wait. A thread made for every job
// cost more than the overlap saved (its stack mapped and unmapped, its
// allocations in an arena of their own).
class WorkerThread {
public:
    using Job = std::function<void()>;

    WorkerThread();
    // Lets the jobs started end (their failures are dropped), then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void start(Job job);
    // The jobs started and not yet waited for.
    std::size_t busy() const { return started_; }
    // Waits for the oldest job not yet waited for; its exception is rethrown.
    void wait();

private:
    void serve();
    // Waits until `ready` holds: on a machine with cores to spare a short spin
    // first, since waking a sleeping thread can take longer than a job's
    // pieces (on virtual machines most).
    template <typename Ready>
    void await(std::unique_lock<std::mutex>& hold, Ready&& ready);

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;  // started, not yet taken by the thread
    std::deque<std::exception_ptr> ended_;  // the outcome of each job that ended, oldest first
    std::atomic<std::size_t> queued_ = 0;  // jobs_.size(), for the spin
    std::atomic<std::size_t> ended_count_ = 0;  // ended_.size(), for the spin
    bool running_ = false;
    bool ending_ = false;
    std::size_t started_ = 0;  // the caller's side: started and not yet waited for
    std::thread thread_;
};

}  // namespace qel::backup
