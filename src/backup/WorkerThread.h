#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qel::backup {

// One thread kept for a run, doing one job at a time: the caller hands it a
// job, goes on with its own work and later waits for the job to end. A job
// leaves its results where the caller reads them after the wait. A
// thread made for every job cost more than the job's overlap saved (its stack
// mapped and unmapped, its allocations in an arena of their own).
class WorkerThread {
public:
    using Job = std::function<void()>;

    WorkerThread();
    // Waits for a job under way (a failure of it is dropped), then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts `job`; the one before must have been waited for.
    void start(Job job);
    bool busy() const { return started_; }
    // Waits for the job started last; its exception is rethrown.
    void wait();

private:
    void serve();
    // Waits until `flag` is set: a short spin first, since waking a sleeping
    // thread can take longer than the jobs' pieces (on virtual machines most).
    void await(const std::atomic<bool>& flag, std::unique_lock<std::mutex>& hold);

    std::mutex lock_;
    std::condition_variable changed_;
    Job job_;
    bool started_ = false;  // a job was started and not yet waited for (the caller's side)
    std::atomic<bool> pending_ = false;  // a job waits for the thread
    std::atomic<bool> finished_ = false;  // the job has ended
    bool ending_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace qel::backup
