#include "app/ActionGuard.h"

#include "app/BusyWait.h"

#include <exception>
#include <iostream>
#include <string>

namespace qel::app {

namespace {

// How many guarded actions are running, the outermost counting 1. One
// thread runs every action, so a plain counter serves.
int guard_depth = 0;

class GuardLevel {
public:
    GuardLevel() { ++guard_depth; }
    ~GuardLevel() { --guard_depth; }
    GuardLevel(const GuardLevel&) = delete;
    GuardLevel& operator=(const GuardLevel&) = delete;
};

void report_failure(const QString& action_name, const std::string& what) {
    // One line per failure, flushed at once so it is not lost if the program
    // is killed later. Failure texts never hold a password, token or body.
    std::cerr << "QEL Tools: " << action_name.toStdString() << " failed: " << what << std::endl;
}

}  // namespace

bool run_guarded(const QString& action_name, const std::function<void()>& action) {
    const GuardLevel level;
    try {
        action();
        return true;
    } catch (const WindowClosed&) {
        if (guard_depth > 1) throw;
    } catch (const std::exception& failure) {
        report_failure(action_name, failure.what());
    } catch (...) {
        report_failure(action_name, "unknown failure");
    }
    return false;
}

}  // namespace qel::app
