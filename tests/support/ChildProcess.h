#pragma once

// A program run by a test as a process of its own: its arguments, its
// standard input or a terminal, its output kept, signals sent to it, and its
// end waited for within a generous deadline.

#include "TempFolder.h"
#include "WaitUntil.h"

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel::test_support {

struct ProcessLaunch {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // after the program name
    std::string input;  // the standard input, read to its end (unused on a terminal)
    std::filesystem::path folder;  // the working folder; empty: the test's own
    // "NAME=value" entries set on top of the test's own environment (an
    // entry replaces the test's variable of that name).
    std::vector<std::string> environment;
    // Standard input, output and error on a pseudo-terminal of its own (the
    // program's controlling terminal): what it shows is read as its output,
    // and the test types its input with ChildProcess::type.
    bool on_terminal = false;
    std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in bytes; a write beyond fails with EFBIG
    std::optional<rlim_t> address_space_limit;  // RLIMIT_AS in bytes
    // RLIMIT_CORE raised to its hard limit (unlimited unless the system caps
    // it), so that a signal that dumps core (SIGQUIT) has one written.
    bool core_dumps = false;
    // Without CAP_SYS_PTRACE, in its bounding set too so that nothing it runs
    // gets it back: as a user's process without privileges is, where root's
    // have it. Changes nothing for a test run without it.
    bool without_ptrace_capability = false;
};

struct ProcessEnd {
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;  // the signal that ended it, 0 when it exited
    bool core_dumped = false;  // the kernel wrote a core of it as it ended (WCOREDUMP)
    std::string out;  // on a terminal: everything the terminal showed
    std::string err;  // empty on a terminal
};

class ChildProcess {
public:
    // Starts the program and returns once it runs; throws std::runtime_error
    // when it cannot. A program that cannot be run exits with status 127.
    explicit ChildProcess(const ProcessLaunch& launch);
    // Kills a process still running and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void send(int signal);

    // What it has written on its standard output (or shown on its terminal) so far.
    std::string out_so_far();
    // Waits until its output holds `text`: false when it ends or the
    // deadline passes first.
    bool wait_for_out(const std::string& text, std::chrono::milliseconds deadline = generous_deadline);

    // On a terminal: types `text` as a user would; its master side, for
    // looking at the terminal's settings.
    void type(const std::string& text);
    int terminal() const { return terminal_; }

    // Waits for its end. One still running after `deadline` fails the test,
    // is killed, and its end (by SIGKILL) is given.
    ProcessEnd wait(std::chrono::milliseconds deadline = generous_deadline);

private:
    bool reap(bool block);
    void read_terminal();

    TempFolder files_;  // its input and output
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string shown_;  // what its terminal showed so far
    std::optional<ProcessEnd> end_;
};

// Runs the program to its end (within the generous deadline).
ProcessEnd run_process(const ProcessLaunch& launch);

}  // namespace qel::test_support
