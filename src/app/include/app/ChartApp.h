#pragma once

#include "app/AppContext.h"
#include "service/Credentials.h"

#include <nlohmann/json_fwd.hpp>

#include <QMainWindow>
#include <QPointer>

namespace qel::app {

class LoginFrame;
class MainFrame;

using nlohmann::ordered_json;

// The program's one window, "QEL Tools", 1024x768. It shows exactly one
// screen at a time, filling it: a sign-in screen at start and after every
// logout, an edit list screen after every successful sign-in. Every switch
// builds a new screen; a screen taken out is hidden and released once control
// is back in the event loop (deleteLater), never shown again. Esc takes its
// notice line (NoticeLine) away.
class ChartApp final : public QMainWindow {
    Q_OBJECT

public:
    // When the sign-in screen is built. `once_shown` leaves the window empty
    // until control is in the event loop: the program's start maps its window
    // first and builds the screen right after, before the window's first paint.
    // Text widgets load the font configuration when they are laid out, which
    // would otherwise hold the window back from the screen.
    enum class FirstScreen { at_once, once_shown };

    explicit ChartApp(AppContext context, FirstScreen first_screen = FirstScreen::at_once);

    // The sign-in screen's success callback: replaces it with an edit list
    // screen for the credentials, showing "Loading your edits…" while the
    // list is requested. When building that screen fails, the
    // failure goes to stderr and a fresh sign-in screen is shown instead.
    void login_success(const QString& username, const service::Credentials& credentials);

    // The edit list screen's "Logout": closes the screen's chart viewers and
    // shows a fresh sign-in screen. Nothing is sent to the service.
    void logout();

    // The screens built most recently; null once released.
    QPointer<LoginFrame> login_frame;
    QPointer<MainFrame> main_frame;

protected:
    // A close of the window closes the chart viewers with it.
    void closeEvent(QCloseEvent* event) override;

private:
    void show_login_frame();
    QWidget* show_loading_text();
    void take_out_screen();

    AppContext context_;
};

}  // namespace qel::app
