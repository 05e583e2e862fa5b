/*
 * Builds the application, the service client and the main window as locals, then runs the event
 * loop and returns its exit code.
 */
#include "app/AppEntry.h"

#include "app/AppContext.h"
#include "app/ChartApp.h"
#include "app/ProgramIcon.h"
#include "app/QtDialogs.h"
#include "service/QelService.h"

#include <QApplication>

#include <utility>

namespace qel::app {

int run_chart_app(char* program_name, service::ClientOptions options) {
    // QApplication keeps a reference to this count, so it must outlive the application object.
    int qt_argc = 1;
    char* qt_argv[] = {program_name, nullptr};
    QApplication application(qt_argc, qt_argv);
    // Desktops match the window to the installed entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QEL_DESKTOP_ID));
    QApplication::setWindowIcon(program_icon());

    service::HttpsClient client(std::move(options));
    service::QelService service(client);
    QtDialogs dialogs;
    ChartApp window(AppContext{service, dialogs});
    window.show();
    return QApplication::exec();
}

}  // namespace qel::app
