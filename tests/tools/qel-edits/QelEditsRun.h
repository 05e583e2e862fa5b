#pragma once

// The real qel-edits program run as a process of its own against a demo
// service, its input given and its output kept in files.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel::edits::test {

struct Finished {
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;  // the signal that ended it, 0 when it exited
    bool core_dumped = false;  // the kernel wrote a core of it as it ended (WCOREDUMP)
    std::string out;
    std::string err;
};

struct Launch {
    std::vector<std::string> arguments;  // after the program name
    std::string input;  // the standard input
    std::filesystem::path folder;  // the working folder
    std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes (writes beyond fail with EFBIG)
    // RLIMIT_CORE raised to its hard limit (unlimited unless the system caps
    // it), so that a signal that dumps core (SIGQUIT) has one written.
    bool core_dumps = false;
    // Without CAP_SYS_PTRACE (see drop_ptrace_capability).
    bool without_ptrace_capability = false;
};

class QelEditsProcess {
public:
    explicit QelEditsProcess(const Launch& launch);
    // Kills a process still running and waits for it.
    ~QelEditsProcess();
    QelEditsProcess(const QelEditsProcess&) = delete;
    QelEditsProcess& operator=(const QelEditsProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void send(int signal);
    Finished wait();

private:
    void record(int wait_status);

    std::filesystem::path output_folder_;
    pid_t pid_ = -1;
    std::optional<Finished> finished_;
};

Finished run_qel_edits(const Launch& launch);

// Takes CAP_SYS_PTRACE out of this process's capabilities, out of its
// bounding set too so that a program it executes does not get it back: as
// root's processes have it and a user's without privileges do not. Changes
// nothing for a process without it. Makes system calls only, so that a child
// of a threaded process may call it between fork and exec.
void drop_ptrace_capability();

// Waits until `condition` holds (true), or two minutes (false).
template <typename Condition>
bool wait_for(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Everything under `folder`, recursively: path -> bytes.
std::vector<std::pair<std::filesystem::path, std::string>> files_under(const std::filesystem::path& folder);

}  // namespace qel::edits::test
