/*
 * Passes descriptors through a bounded queue to a single background thread that closes them. The
 * mutex guards the queue and the ending flag, and the condition variable wakes the thread for
 * either. A full queue sends the descriptor back to the caller.
 */
#include "ReplacedFiles.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qel::backup {
namespace {

class Closer {
public:
    static constexpr std::size_t most_waiting = 32;

    ~Closer() {
        {
            // Set under the lock, so that the thread cannot miss it between testing its condition
            // and going to sleep. join() then waits until the queue is empty.
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // False when too many wait already: the caller closes it.
    bool take(int fd) {
        {
            const std::lock_guard lock(mutex_);
            if (waiting_.size() >= most_waiting) return false;
            waiting_.push_back(fd);
            // Started with the first descriptor, so a program that replaces no file has no extra
            // thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        }
        wake_.notify_one();
        return true;
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // ending, and nothing is left
            const int fd = waiting_.front();
            waiting_.pop_front();
            // Closing happens without the lock, otherwise take() would wait for the disk too.
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> waiting_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace

void close_replaced_file(int fd) {
    // Destroyed at normal program exit, which closes what is still waiting.
    static Closer closer;
    if (!closer.take(fd)) ::close(fd);
}

}  // namespace qel::backup
