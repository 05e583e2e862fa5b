#include "ChildProcess.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace qel::test_support {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's environment with `changes` put in.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : changes) replaced = replaced || name_of(change) == name_of(text);
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), changes.begin(), changes.end());
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void set_limit(int resource, const std::optional<rlim_t>& bytes) {
    if (!bytes) return;
    const rlimit limit{*bytes, *bytes};
    ::setrlimit(resource, &limit);
}

void raise_core_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_CORE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
}

// Takes CAP_SYS_PTRACE out of this process's capabilities and out of its
// bounding set, so that the program it executes does not get it back. The
// bounding set takes CAP_SETPCAP, which a process without the capability
// lacks too. System calls only.
void drop_ptrace_capability() {
    ::prctl(PR_CAPBSET_DROP, CAP_SYS_PTRACE, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_SYS_PTRACE)];
    for (__u32* set : {&word.effective, &word.permitted, &word.inheritable}) *set &= ~CAP_TO_MASK(CAP_SYS_PTRACE);
    ::syscall(SYS_capset, &header, data);
}

// In the child, before it becomes the program: only calls that are safe in a
// child of a threaded process. Never returns.
[[noreturn]] void become(const ProcessLaunch& launch, int terminal_side, const std::string& in, const std::string& out,
                         const std::string& err, char** argv, char** envp) {
    if (terminal_side >= 0) {
        if (::login_tty(terminal_side) != 0) ::_exit(127);
    } else {
        const int in_fd = ::open(in.c_str(), O_RDONLY);
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
            ::dup2(err_fd, 2) < 0)
            ::_exit(127);
    }
    if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0) ::_exit(127);
    set_limit(RLIMIT_AS, launch.address_space_limit);
    if (launch.file_size_limit) {
        set_limit(RLIMIT_FSIZE, launch.file_size_limit);
        ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
    }
    if (launch.core_dumps) raise_core_limit();
    if (launch.without_ptrace_capability) drop_ptrace_capability();
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const ProcessLaunch& launch) {
    const std::string in = (files_ / "in").string(), out = (files_ / "out").string(), err = (files_ / "err").string();
    files_.write("in", launch.input);
    std::ofstream(files_ / "out").flush();  // there from the start, for out_so_far()

    // Everything the child needs is made before fork.
    std::vector<std::string> argument_texts{launch.program.string()};
    argument_texts.insert(argument_texts.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = pointers_to(argument_texts);
    std::vector<std::string> environment = environment_with(launch.environment);
    std::vector<char*> envp = pointers_to(environment);
    int terminal_side = -1;
    if (launch.on_terminal) {
        if (::openpty(&terminal_, &terminal_side, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
        ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    }

    // Closed in the child as it becomes the program (or gives up): the end of
    // the wait for it to run.
    int started[2] = {-1, -1};
    if (::pipe2(started, O_CLOEXEC) != 0) {
        if (terminal_ >= 0) ::close(terminal_);
        if (terminal_side >= 0) ::close(terminal_side);
        throw std::runtime_error("no pipe to start " + launch.program.string());
    }

    pid_ = ::fork();
    if (pid_ == 0) become(launch, terminal_side, in, out, err, argv.data(), envp.data());
    ::close(started[1]);
    if (terminal_side >= 0) ::close(terminal_side);
    if (pid_ < 0) {
        ::close(started[0]);
        if (terminal_ >= 0) ::close(terminal_);
        throw std::runtime_error("cannot start " + launch.program.string());
    }
    char byte = 0;
    while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {}
    ::close(started[0]);
}

ChildProcess::~ChildProcess() {
    if (!end_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (terminal_ >= 0) ::close(terminal_);
}

bool ChildProcess::running() { return !reap(false); }

void ChildProcess::send(int signal) {
    if (!end_) ::kill(pid_, signal);
}

std::string ChildProcess::out_so_far() {
    if (end_) return end_->out;
    if (terminal_ < 0) return read_file(files_ / "out");
    read_terminal();
    return shown_;
}

bool ChildProcess::wait_for_out(const std::string& text, std::chrono::milliseconds deadline) {
    const auto shown = [&] { return out_so_far().find(text) != std::string::npos; };
    wait_until([&] { return shown() || !running(); }, deadline);
    return shown();
}

void ChildProcess::type(const std::string& text) {
    std::size_t written = 0;
    const auto typed = [&] {
        const ssize_t n = ::write(terminal_, text.data() + written, text.size() - written);
        if (n < 0 && errno != EAGAIN && errno != EINTR) throw std::runtime_error("cannot type on the terminal");
        if (n > 0) written += static_cast<std::size_t>(n);
        return written == text.size();
    };
    // The terminal takes more once the program has read what it holds.
    if (!wait_until(typed)) ADD_FAILURE() << "the program never read what was typed on its terminal";
}

ProcessEnd ChildProcess::wait(std::chrono::milliseconds deadline) {
    if (!wait_until([this] { return !running(); }, deadline)) {
        ADD_FAILURE() << "the program still runs after " << deadline.count() << " ms; its output so far:\n"
                      << out_so_far();
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    return *end_;
}

// Records its end once it has ended (waiting for it when `block`); whether it has.
bool ChildProcess::reap(bool block) {
    if (end_) return true;
    read_terminal();  // its terminal's buffer never fills up while the test waits
    int status = 0;
    pid_t reaped;
    do reaped = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped != pid_) return false;
    ProcessEnd end;
    if (WIFEXITED(status)) end.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.core_dumped = WIFSIGNALED(status) && WCOREDUMP(status);
    if (terminal_ >= 0) {
        read_terminal();  // what it showed last
        end.out = shown_;
    } else {
        end.out = read_file(files_ / "out");
        end.err = read_file(files_ / "err");
    }
    end_ = std::move(end);
    return true;
}

void ChildProcess::read_terminal() {
    if (terminal_ < 0) return;
    char buffer[4096];
    for (ssize_t got; (got = ::read(terminal_, buffer, sizeof buffer)) > 0;)
        shown_.append(buffer, static_cast<std::size_t>(got));
}

ProcessEnd run_process(const ProcessLaunch& launch) { return ChildProcess(launch).wait(); }

}  // namespace qel::test_support
