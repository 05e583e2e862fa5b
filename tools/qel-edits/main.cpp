// qel-edits: the user's edits on the data service from the command line:
// list, export, import, a backup of the whole account that can be stopped
// and run again, a check of that backup, its versions listed and restored. Exit status 0 when done, 1 when something
// failed, 2 when the command line cannot be understood (as qel-convert).
#include "CommandLine.h"
#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "backup/BackupRun.h"
#include "files/StopRequest.h"
#include "service/SecretMemory.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace qel::edits;

constexpr int failed = 1;
constexpr int usage_failed = 2;

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int number) {
    stop_signal = number;
    qel::files::request_stop();
}

// Ctrl-C (or a TERM) asks the work under way to stop, so that it unwinds and
// removes its temporary file and the terminal gets its echo back; blocking
// reads end with EINTR (no SA_RESTART). A second one ends the program at once.
void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Ends the program by the signal that stopped it, as the shell expects of a
// program that stops on Ctrl-C.
[[noreturn]] void end_by_stop_signal() {
    const int number = stop_signal ? static_cast<int>(stop_signal) : SIGINT;
    std::signal(number, SIG_DFL);
    std::raise(number);
    std::_Exit(128 + number);
}

int run(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::List:
        return run_list(line);
    case CommandLine::Action::Export:
        return run_export(line);
    case CommandLine::Action::Import:
        return run_import(line);
    case CommandLine::Action::Check:
        return run_check(line);
    case CommandLine::Action::History:
        return run_history(line);
    case CommandLine::Action::Restore:
        return run_restore(line);
    case CommandLine::Action::Diff:
        return run_diff(line);
    default:
        return run_backup(line);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is read: the password and the tokens never reach a core
    // dump or another process of the user.
    if (!qel::service::make_process_undumpable()) {
        report(std::string("cannot keep the password out of core dumps: ") + std::strerror(errno));
        return failed;
    }
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    CommandLine line;
    try {
        line = parse_command_line(arguments);
    } catch (const UsageError& error) {
        report(error.what());
        std::cerr << "Try 'qel-edits --help' for more information.\n";
        return usage_failed;
    }
    if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
        std::cout << (line.action == CommandLine::Action::Help ? help_text() : version_text()) << std::flush;
        return std::cout ? 0 : failed;
    }
    catch_stop_signals();
    try {
        return run(line);
    } catch (const qel::files::Stopped&) {
        report(line.action == CommandLine::Action::Backup ? "stopped; run the backup again to finish it" : "stopped");
        end_by_stop_signal();
    } catch (const std::exception& error) {
        report(error.what());
    }
    return failed;
}
