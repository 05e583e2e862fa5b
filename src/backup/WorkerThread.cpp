#include "WorkerThread.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace qel::backup {

WorkerThread::WorkerThread() : thread_([this] { serve(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !pending_; });
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WorkerThread::start(Job job) {
    if (started_) throw std::logic_error("WorkerThread: a job is already under way");
    {
        std::lock_guard<std::mutex> hold(lock_);
        job_ = std::move(job);
        pending_ = true;
        finished_ = false;
    }
    started_ = true;
    changed_.notify_all();
}

void WorkerThread::wait() {
    if (!started_) throw std::logic_error("WorkerThread: no job was started");
    started_ = false;
    std::unique_lock<std::mutex> hold(lock_, std::defer_lock);
    await(finished_, hold);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerThread::await(const std::atomic<bool>& flag, std::unique_lock<std::mutex>& hold) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (!flag.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    hold.lock();
    changed_.wait(hold, [&] { return flag.load() || ending_; });
}

void WorkerThread::serve() {
    std::unique_lock<std::mutex> hold(lock_, std::defer_lock);
    for (;;) {
        await(pending_, hold);
        if (!pending_) return;
        Job job = std::move(job_);
        hold.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        job = nullptr;  // what the job holds goes before the caller hears it is done
        hold.lock();
        failure_ = failure;
        pending_ = false;
        finished_ = true;
        changed_.notify_all();
        hold.unlock();
    }
}

}  // namespace qel::backup
