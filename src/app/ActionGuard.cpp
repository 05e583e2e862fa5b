#include "app/ActionGuard.h"

#include "app/BusyWait.h"
#include "app/NoticeLine.h"

#include <QPointer>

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

void report_failure(const QString& action_name, const QPointer<QWidget>& window, const std::string& what) {
    // One line per failure, flushed at once so it is not lost if the program
    // is killed later. Failure texts never hold a password, token or body.
    std::cerr << "QEL Tools: " << action_name.toStdString() << " failed: " << what << std::endl;
    // The window may have gone meanwhile (a viewer closed by the action).
    if (window)
        NoticeLine::show_in(window, QObject::tr("%1 failed: %2").arg(action_name, QString::fromStdString(what)));
}

}  // namespace

bool run_guarded(const QString& action_name, QWidget* window, const std::function<void()>& action) {
    const GuardLevel level;
    const QPointer<QWidget> shown_in = window != nullptr ? window->window() : nullptr;
    if (shown_in) NoticeLine::dismiss(shown_in);
    try {
        action();
        return true;
    } catch (const WindowClosed&) {
        if (guard_depth > 1) throw;
    } catch (const std::exception& failure) {
        report_failure(action_name, shown_in, failure.what());
    } catch (...) {
        report_failure(action_name, shown_in, "unknown failure");
    }
    return false;
}

bool run_guarded(const QString& action_name, const std::function<void()>& action) {
    return run_guarded(action_name, nullptr, action);
}

}  // namespace qel::app
