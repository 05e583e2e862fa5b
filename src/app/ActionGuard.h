#pragma once

#include <QString>

#include <functional>

namespace qel::app {

// Runs one user action (a button press, a selection change). A failure that
// the action does not handle itself ends it: its description goes to the
// standard error stream as "QEL Tools: <action_name> failed: <what>" and the
// caller goes back to the event loop. Returns true when the action finished.
bool run_guarded(const QString& action_name, const std::function<void()>& action);

}  // namespace qel::app
