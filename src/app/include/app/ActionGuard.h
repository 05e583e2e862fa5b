#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qel::app {

// Runs one user action (a button press, a selection change). A failure that
// the action does not handle itself ends it: its description goes to the
// standard error stream as "QEL Tools: <action_name> failed: <what>" and the
// caller goes back to the event loop. Returns true when the action finished.
//
// A close of the window during one of the action's waits (WindowClosed) is no
// failure: it ends the whole action quietly. Inside a guarded step of a
// guarded action (the edit list built by the sign-in) it passes the inner
// guard, so the outer action ends there too.
//
// With a window, the action also takes away the notice line that window
// shows (the last action's, NoticeLine) when it starts, and a failure is shown
// there too, as one line "<action_name> failed: <what>".
bool run_guarded(const QString& action_name, QWidget* window, const std::function<void()>& action);
bool run_guarded(const QString& action_name, const std::function<void()>& action);

}  // namespace qel::app
