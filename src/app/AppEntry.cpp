#include "app/AppEntry.h"

#include "app/AppContext.h"
#include "app/ChartApp.h"
#include "app/ProgramIcon.h"
#include "app/QtDialogs.h"
#include "service/QelService.h"
#include "service/SecretMemory.h"

#include <QApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace qel::app {

int run_chart_app(char* program_name, service::ClientOptions options) {
    // First, before the password is typed or a token received: neither ever
    // reaches a core dump or another process of the user.
    if (!service::make_process_undumpable()) {
        std::cerr << "QEL Tools: cannot keep the password out of core dumps: " << std::strerror(errno) << std::endl;
        return EXIT_FAILURE;
    }
    int qt_argc = 1;
    char* qt_argv[] = {program_name, nullptr};
    QApplication application(qt_argc, qt_argv);
    // Desktops match the window to the installed entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QEL_DESKTOP_ID));

    service::HttpsClient client(std::move(options));
    service::QelService service(client);
    QtDialogs dialogs;
    // The window goes on the screen first; its sign-in screen and then the
    // icon follow in the event loop's first turn, before its first paint. On
    // X11 every size of the icon is sent to the server with the window, which
    // held the window's map back by about ten milliseconds.
    ChartApp window(AppContext{service, dialogs}, ChartApp::FirstScreen::once_shown);
    window.show();
    QMetaObject::invokeMethod(
        &application, [] { QApplication::setWindowIcon(program_icon()); }, Qt::QueuedConnection);
    return QApplication::exec();
}

}  // namespace qel::app
