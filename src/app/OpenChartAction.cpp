#include "OpenChartAction.h"

#include "app/ActionGuard.h"
#include "app/ChartViewer.h"
#include "app/Dialogs.h"
#include "app/MainFrame.h"
#include "app/NoticeLine.h"
#include "app/ViewedChart.h"

#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <iostream>
#include <memory>

namespace qel::app {

namespace {

const QString open_action_name = QStringLiteral("Open a simfile");

}  // namespace

std::vector<ViewedChart> read_charts_of_file(const QString& path, std::vector<std::string>& warnings) {
    std::vector<ViewedChart> charts = read_viewed_charts(path, warnings);
    for (const std::string& warning : warnings) std::cerr << "QEL Tools: " << warning << '\n';
    return charts;
}

QString chart_file_filter() {
    return MainFrame::tr("Simfiles, chart data and archives (*.sm *.ssc *.json *.zip);;All files (*)");
}

void run_open_chart(MainFrame& frame, QWidget* over) {
    const QString path = frame.context().dialogs.open_file(over, MainFrame::tr("Open a simfile"), chart_file_filter());
    if (path.isEmpty()) return;
    open_chart_path(frame, path);
}

void open_chart_path(MainFrame& frame, const QString& path) {
    // The viewer belongs to the edit list screen: it goes with the screen.
    std::vector<std::string> warnings;
    auto viewer = std::make_unique<ChartViewer>(read_charts_of_file(path, warnings), &frame);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    // What was left out of the file (a chart that cannot be read) is said in
    // the new viewer, as the import says what it leaves out.
    QStringList notes;
    for (const std::string& warning : warnings) notes << QString::fromStdString(warning);
    if (!notes.isEmpty()) NoticeLine::show_in(viewer.get(), notes.join(QStringLiteral("; ")));
    viewer.release();
}

QStringList dropped_files(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

void open_dropped_files(MainFrame& frame, QWidget* over, const QStringList& paths) {
    const QPointer<MainFrame> still_there(&frame);
    const QPointer<QWidget> over_still_there(over);
    QMetaObject::invokeMethod(
        &frame,
        [still_there, over_still_there, paths] {
            for (const QString& path : paths) {
                if (!still_there) return;
                // The failure shows in the window the file was dropped on.
                QWidget* shown_in = over_still_there ? over_still_there.data() : still_there.data();
                run_guarded(open_action_name, shown_in, [&] { open_chart_path(*still_there, path); });
            }
        },
        Qt::QueuedConnection);
}

}  // namespace qel::app
