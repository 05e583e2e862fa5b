#include "WorkerThread.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace qel::backup {

WorkerThread::WorkerThread() : thread_([this] { serve(); }) {}

WorkerThread::~WorkerThread() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();  // the thread takes every job started before it ends
}

void WorkerThread::start(Job job) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        jobs_.push_back(std::move(job));
        queued_ = jobs_.size();
    }
    ++started_;
    changed_.notify_all();
}

void WorkerThread::wait() {
    if (started_ == 0) throw std::logic_error("WorkerThread: no job was started");
    --started_;
    std::unique_lock<std::mutex> hold(lock_, std::defer_lock);
    await(hold, [this] { return ended_count_.load(std::memory_order_acquire) > 0; });
    std::exception_ptr failure = std::move(ended_.front());
    ended_.pop_front();
    ended_count_ = ended_.size();
    hold.unlock();
    if (failure) std::rethrow_exception(failure);
}

namespace {

// How long a wait spins before it sleeps: only where cores are left over
// beside the run's threads (a spinning thread on a machine with two cores
// takes the time of the threads it waits for).
std::chrono::microseconds spin_time() {
    static const std::chrono::microseconds spin(std::thread::hardware_concurrency() > 4 ? 200 : 0);
    return spin;
}

}  // namespace

template <typename Ready>
void WorkerThread::await(std::unique_lock<std::mutex>& hold, Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + spin_time();
    while (!ready() && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    hold.lock();
    changed_.wait(hold, [&] { return ready() || ending_; });
}

void WorkerThread::serve() {
    std::unique_lock<std::mutex> hold(lock_, std::defer_lock);
    for (;;) {
        await(hold, [this] { return queued_.load(std::memory_order_acquire) > 0; });
        if (jobs_.empty()) return;  // ending, and nothing is left to do
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        queued_ = jobs_.size();
        hold.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        job = nullptr;  // what the job holds goes before the caller hears it has ended
        hold.lock();
        ended_.push_back(failure);
        ended_count_ = ended_.size();
        hold.unlock();
        changed_.notify_all();
    }
}

}  // namespace qel::backup
