#include "ImportAction.h"

#include "app/BusyWait.h"
#include "app/Dialogs.h"
#include "app/MainFrame.h"
#include "chart-input/ChartCheckReport.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartImport.h"

#include <QFile>

#include <iostream>
#include <stdexcept>

namespace qel::app {

void run_import(MainFrame& frame) {
    const AppContext context = frame.context();
    const QString path =
        context.dialogs.open_file(&frame, MainFrame::tr("Choose a simfile"), MainFrame::tr("Simfiles (*.sm)"));
    if (path.isEmpty()) {
        throw std::runtime_error("no simfile was chosen; nothing was imported");
    }
    const std::string file = QFile::encodeName(path).toStdString();
    const service::JsonText chart_data{transfer::chart_data_from_simfile(file)};
    // The errors and warnings of the chart sent, for the user to see; the
    // chart is sent all the same.
    for (const std::string& finding : tools::import_check_lines(file, 1)) std::cerr << finding << '\n';

    // The edit is looked up only now, after the file was read and converted.
    const ordered_json edit_id = service::edit_id(frame.get_selected_edit());
    const ordered_json reply =
        BusyWait::during(frame.window(), context.retry, MainFrame::tr("Sending the chart\u2026"),
                         [&](const service::RequestHooks& hooks) {
                             return context.service.update_edit(edit_id, chart_data, frame.credentials(), hooks);
                         });
    if (service::counts_as_success(reply)) {
        context.dialogs.show_info(&frame, MainFrame::tr("Success"), MainFrame::tr("Successfully imported chart."));
    } else {
        context.dialogs.show_error(&frame, MainFrame::tr("Error"), MainFrame::tr("Failed to import chart."));
    }
}

}  // namespace qel::app
