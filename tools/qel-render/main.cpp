// qel-render: draws a chart of an SM or SSC simfile, chart data or an exported archive as a PNG
// image or an SVG drawing, with no display: Qt runs on its offscreen platform.
// On failure one line on the standard error stream and exit status 1; a
// command line that cannot be understood exits with status 2.

#include "RenderChart.h"
#include "RenderCommandLine.h"
#include "chart-input/CommandError.h"

#include <QGuiApplication>

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace qel::tools;

std::string one_line(std::string message) {
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return message;
}

int fail(const std::string& message) {
    std::cerr << "qel-render: " << one_line(message) << '\n';
    return 1;
}

int usage_fail(const std::string& message) {
    std::cerr << "qel-render: " << one_line(message) << '\n' << "Try 'qel-render --help' for more information.\n";
    return 2;
}

// Qt's own notes about the session it runs in (no XDG_RUNTIME_DIR, ...) say
// nothing about the chart: only its errors reach the standard error stream.
void qt_errors_only(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "qel-render: " << message.toStdString() << '\n';
}

int render(int argc, char** argv, const RenderCommandLine& line) {
    // Drawing text needs a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qt_errors_only);
    QGuiApplication application(argc, argv);
    for (const std::string& warning : render_chart(line)) {
        std::cerr << "qel-render: warning: " << one_line(warning) << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    try {
        const RenderCommandLine line = parse_render_command_line(arguments);
        if (line.action != RenderCommandLine::Action::Render) {
            const bool help = line.action == RenderCommandLine::Action::Help;
            std::cout << (help ? render_help_text() : render_version_text()) << std::flush;
            return std::cout ? 0 : fail("cannot write the output");
        }
        return render(argc, argv, line);
    } catch (const UsageError& e) {
        return usage_fail(e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
