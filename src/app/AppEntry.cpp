#include "app/AppEntry.h"

#include "app/AppContext.h"
#include "app/ChartApp.h"
#include "app/QtDialogs.h"
#include "service/QelService.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <utility>

namespace qel::app {

namespace {

// The icon in every size built into the program; desktops pick the size.
// Each file is read as PNG by Qt's own reader: left to detect the format, the
// reader would first load every image format plugin installed to ask it.
QIcon program_icon() {
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& name : icons.entryList({QStringLiteral("qeltools-*.png")})) {
        QImageReader reader(icons.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

int run_chart_app(char* program_name, service::ClientOptions options) {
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
