// Neither the password nor the session token leaves qel-edits through its
// memory: while it runs, no other process of the user can read that memory,
// and a signal that dumps core (kill -QUIT) mid-backup leaves no core.
//
// Where a core would go is the system's choice (/proc/sys/kernel/core_pattern):
// a file named after "core" in the process's working folder by default, or a
// handler the kernel pipes it to. Either way the kernel tells the parent
// whether it dumped one (WCOREDUMP), and a relative pattern puts it in the
// run's folder, whose files are searched for the secrets. A plain process of
// the same user, a control, shows what this system lets be seen: whether it
// writes cores at all (the hard RLIMIT_CORE may forbid them) and whether the
// memory of a process that allows it can be opened.
#include "QelEditsTest.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace qel::edits::test {
namespace {

using demo::RequestKind;

// This thread without CAP_SYS_PTRACE while the object lives, as a process of
// a user without privileges: with the capability (root's) the memory of any
// process can be read, dumpable or not. Capabilities belong to each thread,
// so the demo service's threads keep theirs. The processes it looks at are
// started without it too: the kernel lets no process read the memory of one
// that has capabilities it lacks itself.
class WithoutPtraceCapability {
public:
    WithoutPtraceCapability() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) throw std::runtime_error("capget failed");
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[CAP_TO_INDEX(CAP_SYS_PTRACE)].effective &= ~CAP_TO_MASK(CAP_SYS_PTRACE);
        if (::syscall(SYS_capset, &header_, lowered) != 0) throw std::runtime_error("capset failed");
    }
    ~WithoutPtraceCapability() { ::syscall(SYS_capset, &header_, saved_); }
    WithoutPtraceCapability(const WithoutPtraceCapability&) = delete;
    WithoutPtraceCapability& operator=(const WithoutPtraceCapability&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// Whether a process of the same user without privileges may open the memory
// of `pid`: the kernel's ptrace check, the one a debugger attaching or
// reading /proc/PID/mem must pass, is made as the file is opened.
bool memory_opens(pid_t pid) {
    const WithoutPtraceCapability plain_user;
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The control: a copy of this process, dumpable as every program is unless
// it asks otherwise, that waits in `folder` with the core limit and the
// capabilities qel-edits is given, until a signal ends it.
class PlainProcess {
public:
    explicit PlainProcess(const fs::path& folder) {
        rlimit core_limit{};
        ::getrlimit(RLIMIT_CORE, &core_limit);
        core_limit.rlim_cur = core_limit.rlim_max;
        const std::string where = folder.string();
        int ready[2] = {-1, -1};  // a byte once it is set up
        if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            // Only calls that are safe in a child of a threaded process.
            drop_ptrace_capability();
            if (::setrlimit(RLIMIT_CORE, &core_limit) != 0 || ::chdir(where.c_str()) != 0 ||
                ::write(ready[1], "x", 1) != 1)
                ::_exit(127);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool set_up = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!set_up) {
            end_by(SIGKILL);
            throw std::runtime_error("the control process could not be set up");
        }
    }
    ~PlainProcess() {
        if (!ended_) end_by(SIGKILL);
    }
    PlainProcess(const PlainProcess&) = delete;
    PlainProcess& operator=(const PlainProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the kernel dumped its core as the signal ended it.
    bool end_by(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        ended_ = true;
        return WIFSIGNALED(status) && WCOREDUMP(status);
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

std::string core_pattern() {
    std::ifstream in("/proc/sys/kernel/core_pattern");
    std::string pattern;
    std::getline(in, pattern);
    return pattern;
}

class CoreDumpTest : public QelEditsTest {};

TEST_F(CoreDumpTest, MidBackupNoOtherProcessReadsItsMemoryAndQuitLeavesNoCore) {
    const TempFolder folder, control_folder;
    // The backup waits for its first media file, signed in, the token in use.
    demo::Failures held;
    held.held_paths = {"/media/"};
    demo().set_failures(held);
    Launch backup = launch({"backup", folder.string()}, folder);
    backup.core_dumps = true;
    backup.without_ptrace_capability = true;
    QelEditsProcess process(backup);
    ASSERT_TRUE(wait_for([&] { return demo().count_requests(RequestKind::media) > 0 || !process.running(); }));
    ASSERT_TRUE(process.running()) << process.wait().err;

    PlainProcess control(control_folder);
    const bool memory_can_be_seen = memory_opens(control.pid());
    if (memory_can_be_seen) {
        EXPECT_FALSE(memory_opens(process.pid())) << "another process of the user can read qel-edits' memory";
    }

    process.send(SIGQUIT);
    const Finished quit = process.wait();
    demo().release_held_replies();
    EXPECT_EQ(quit.signal, SIGQUIT) << quit.err;
    const bool cores_can_be_seen = control.end_by(SIGQUIT);
    if (cores_can_be_seen) {
        EXPECT_FALSE(quit.core_dumped) << "the kernel dumped qel-edits' core";
    }

    ASSERT_FALSE(demo().issued_tokens().empty());
    for (const std::string& secret : {demo().issued_tokens().back(), std::string(DemoService::demo_password)}) {
        for (const auto& [path, bytes] : files_under(folder))
            EXPECT_EQ(bytes.find(secret), std::string::npos) << path << " holds a secret";
    }
    if (!memory_can_be_seen)
        std::cerr << "not checked: here even a dumpable process's memory cannot be opened by another\n";
    if (!cores_can_be_seen)
        std::cerr << "not checked: no core is dumped here (core_pattern: " << core_pattern() << ")\n";
    if (!memory_can_be_seen && !cores_can_be_seen)
        GTEST_SKIP() << "this system shows neither another process's memory nor its cores";
}

}  // namespace
}  // namespace qel::edits::test
