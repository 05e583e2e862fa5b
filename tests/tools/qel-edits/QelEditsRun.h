#pragma once

// The real qel-edits program run as a process of its own against a demo
// service, its input given and its output kept in files.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel::edits::test {

struct Finished {
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

struct Launch {
    std::vector<std::string> arguments;  // after the program name
    std::string input;  // the standard input
    std::filesystem::path folder;  // the working folder
    std::optional<long> file_size_limit;  // RLIMIT_FSIZE in bytes (writes beyond fail with EFBIG)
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

// Everything under `folder`, recursively: path -> bytes.
std::vector<std::pair<std::filesystem::path, std::string>> files_under(const std::filesystem::path& folder);

}  // namespace qel::edits::test
