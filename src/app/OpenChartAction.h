#pragma once

#include "app/ViewedChart.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace qel::app {

class MainFrame;

// "Open a simfile…": asks for a file (the dialogs' open-file dialog over
// `over`) and opens it in a new chart viewer of `frame`. A cancelled dialog
// ends the action quietly.
void run_open_chart(MainFrame& frame, QWidget* over);

// Opens the .sm, .ssc, chart data or archive file at `path` in a new chart
// viewer of `frame`, every chart of the file in it. A file that cannot be read
// is thrown to the action guard (the failure names the file, the line where
// one applies and the reason: the notice line of the window the action came
// from shows it); no viewer opens. What the file's reading left out is said
// in the new viewer's notice line.
void open_chart_path(MainFrame& frame, const QString& path);

// Every chart of the file at `path` (read_viewed_charts); what it leaves out
// (a chart that cannot be read) goes to `warnings` and the standard error
// stream. Throws as read_viewed_charts does.
std::vector<ViewedChart> read_charts_of_file(const QString& path, std::vector<std::string>& warnings);

// The filter of every open dialog for a chart file.
QString chart_file_filter();

// The local files that dragged data carries, in order; empty when it carries
// none.
QStringList dropped_files(const QMimeData& data);

// Opens each of `paths` as open_chart_path does, each as a guarded action of
// its own whose failure shows in the window of `over`, once the event loop
// runs again (a drop's handler returns first).
void open_dropped_files(MainFrame& frame, QWidget* over, const QStringList& paths);

}  // namespace qel::app
