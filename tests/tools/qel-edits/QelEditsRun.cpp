/*
 * Runs the program as a child process whose standard input, output and error are files in a
 * temporary folder of its own, so a long output cannot fill a pipe and block it. The constructor
 * prepares the folder and the exec arrays, forks and executes; running() and wait() both reap the
 * child and pass its status to record(), which reads the output files into finished_. Once
 * finished_ is set the pid has been reaped and may belong to another process, so send() and the
 * destructor no longer signal it.
 */
#include "QelEditsRun.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qel::edits::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The environment of the child: the test's own, with the proxy variables set
// so that nothing comes between it and the local service.
std::vector<std::string> child_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Both spellings are dropped first: with two entries of one name, a lookup could find the
        // inherited one.
        if (!text.starts_with("no_proxy=") && !text.starts_with("NO_PROXY=")) entries.push_back(text);
    }
    entries.push_back("no_proxy=127.0.0.1,localhost");
    return entries;
}

}  // namespace

QelEditsProcess::QelEditsProcess(const Launch& launch) {
    static int launches = 0;
    // The pid keeps test processes apart and the counter keeps launches of one process apart; a
    // folder left by an earlier process with the same pid is removed first.
    output_folder_ =
        fs::temp_directory_path() / ("qel-edits-run-" + std::to_string(::getpid()) + "-" + std::to_string(++launches));
    fs::remove_all(output_folder_);
    fs::create_directories(output_folder_);
    // The temporary stream is closed at the end of this statement, so the input is complete on
    // disk before the child opens it.
    std::ofstream(output_folder_ / "in", std::ios::binary) << launch.input;

    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a child of a threaded process.
    std::vector<std::string> argument_texts{QEL_EDITS_PROGRAM};
    argument_texts.insert(argument_texts.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    // argv and envp point into these strings, so neither vector of strings may change after its
    // loop.
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = child_environment();
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    rlimit core_limit{};
    ::getrlimit(RLIMIT_CORE, &core_limit);
    core_limit.rlim_cur = core_limit.rlim_max;
    const std::string in = (output_folder_ / "in").string(), out = (output_folder_ / "out").string(),
                      err = (output_folder_ / "err").string(), folder = launch.folder.string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        const int in_fd = ::open(in.c_str(), O_RDONLY);
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The files are opened before chdir, and an empty launch.folder fails here. Every failure
        // before exec ends as exit status 127, through _exit so that the parent's exit handlers
        // and buffers are not run twice.
        if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
            ::dup2(err_fd, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        // The limit and the ignored signal survive exec, and the limit also covers the out and err
        // files.
        if (launch.file_size_limit) {
            const rlimit limit{static_cast<rlim_t>(*launch.file_size_limit),
                               static_cast<rlim_t>(*launch.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
        }
        if (launch.core_dumps) ::setrlimit(RLIMIT_CORE, &core_limit);
        if (launch.without_ptrace_capability) drop_ptrace_capability();
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

QelEditsProcess::~QelEditsProcess() {
    if (!finished_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    fs::remove_all(output_folder_, ignored);
}

bool QelEditsProcess::running() {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, so only its own pid means there is a
    // status to record.
    if (!finished_ && ::waitpid(pid_, &status, WNOHANG) == pid_) record(status);
    return !finished_;
}

void QelEditsProcess::send(int signal) {
    if (!finished_) ::kill(pid_, signal);
}

Finished QelEditsProcess::wait() {
    int status = 0;
    // The loop repeats a waitpid that a signal interrupted.
    while (!finished_)
        if (::waitpid(pid_, &status, 0) == pid_) record(status);
    return *finished_;
}

void QelEditsProcess::record(int status) {
    Finished done;
    // A child ended by SIGKILL keeps exit_status -1 and gets signal 9; one that returns 2 gets
    // exit_status 2 and signal 0.
    if (WIFEXITED(status)) done.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) done.signal = WTERMSIG(status);
    done.core_dumped = WIFSIGNALED(status) && WCOREDUMP(status);
    done.out = read_file(output_folder_ / "out");
    done.err = read_file(output_folder_ / "err");
    finished_ = std::move(done);
}

// The temporary process lives until its result has been copied out, then its destructor removes
// the output folder.
Finished run_qel_edits(const Launch& launch) { return QelEditsProcess(launch).wait(); }

void drop_ptrace_capability() {
    ::prctl(PR_CAPBSET_DROP, CAP_SYS_PTRACE, 0, 0, 0);  // refused without CAP_SETPCAP, when there is nothing to drop
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    // Version 3 splits the sets into two 32-bit words: capability 19, CAP_SYS_PTRACE, is bit 19 of
    // word 0.
    __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_SYS_PTRACE)];
    for (__u32* set : {&word.effective, &word.permitted, &word.inheritable}) *set &= ~CAP_TO_MASK(CAP_SYS_PTRACE);
    ::syscall(SYS_capset, &header, data);
}

std::vector<std::pair<fs::path, std::string>> files_under(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    // The order of the entries is unspecified, so sort before comparing by position.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.emplace_back(entry.path(), read_file(entry.path()));
    return files;
}

}  // namespace qel::edits::test
