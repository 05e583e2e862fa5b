#include "ImportAction.h"

#include "ViewChartAction.h"

#include "app/BusyWait.h"
#include "app/Dialogs.h"
#include "app/MainFrame.h"
#include "app/NoticeLine.h"
#include "chart-input/ChartCheckReport.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartImport.h"

#include <QFile>
#include <QStringList>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace qel::app {

namespace {

// What the import warns of, each also written to the standard error stream as
// "warning: <text>" as it is found.
class ImportWarnings {
public:
    void add(const std::string& warning) {
        std::cerr << "warning: " << warning << '\n';
        texts_ << QString::fromStdString(warning);
    }
    // One line for the notice line: "Warning: <text>", or the texts joined
    // with "; " after "Warnings: ".
    QString notice() const {
        return (texts_.size() == 1 ? MainFrame::tr("Warning: %1") : MainFrame::tr("Warnings: %1"))
            .arg(texts_.join(QStringLiteral("; ")));
    }
    bool empty() const { return texts_.isEmpty(); }

private:
    QStringList texts_;
};

}  // namespace

void run_import(MainFrame& frame) {
    const AppContext context = frame.context();
    const QString path =
        context.dialogs.open_file(&frame, MainFrame::tr("Choose a simfile"), MainFrame::tr("Simfiles (*.sm)"));
    if (path.isEmpty()) {
        throw std::runtime_error("no simfile was chosen; nothing was imported");
    }
    const std::string file = QFile::encodeName(path).toStdString();
    ImportWarnings warnings;
    const transfer::ChartToImport chart =
        transfer::read_chart_to_import(file, 1, [&warnings](const std::string& warning) { warnings.add(warning); });
    if (!chart.left_out.none()) warnings.add(chart.left_out.warning());
    const service::JsonText chart_data{chart.chart_data};
    // The errors and warnings of the chart sent, for the user to see; the
    // chart is sent all the same.
    for (const std::string& finding : tools::import_check_lines(file, 1)) std::cerr << finding << '\n';

    // The edit is looked up only now, after the file was read and converted.
    const ordered_json& edit = frame.get_selected_edit();
    const ordered_json edit_id = service::edit_id(edit);
    // Warned of, and sent all the same. The list shows every edit's style, so
    // it is there and a text.
    if (const std::optional<std::string> misfit =
            transfer::chart_misfit(chart, edit.at("edit_style").get<std::string>()))
        warnings.add(*misfit);
    const ordered_json reply =
        BusyWait::during(frame.window(), context.retry, MainFrame::tr("Sending the chart\u2026"),
                         [&](const service::RequestHooks& hooks) {
                             return context.service.update_edit(edit_id, chart_data, frame.credentials(), hooks);
                         });
    if (service::counts_as_success(reply)) {
        context.dialogs.show_info(&frame, MainFrame::tr("Success"), MainFrame::tr("Successfully imported chart."));
        reload_edit_viewer(frame, edit_id);
    } else {
        context.dialogs.show_error(&frame, MainFrame::tr("Error"), MainFrame::tr("Failed to import chart."));
    }
    if (!warnings.empty()) NoticeLine::show_in(&frame, warnings.notice());
}

}  // namespace qel::app
