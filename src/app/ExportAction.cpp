#include "ExportAction.h"

#include "DownloadProgress.h"
#include "app/BusyWait.h"
#include "app/Dialogs.h"
#include "app/MainFrame.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "transfer/ChartExport.h"
#include "transfer/ExportName.h"

#include <QFile>

namespace qel::app {

void run_export(MainFrame& frame) {
    const AppContext context = frame.context();
    const ordered_json edit_id = service::edit_id(frame.get_selected_edit());
    const QString loading = MainFrame::tr("Loading the chart\u2026");
    const service::TextMemberReply reply =
        BusyWait::during(frame.window(), context.retry, loading, [&](const service::RequestHooks& hooks) {
            return context.service.view_chart(edit_id, frame.credentials(), hooks);
        });
    // From here on the reply's own records are used, not the list's; both are
    // there before the dialog is shown.
    const ordered_json& chart = service::viewed_edit(reply.value());
    service::viewed_song(reply.value());
    const QString proposed_name = QString::fromStdString(transfer::proposed_export_name(chart));

    const QString path =
        context.dialogs.save_file(&frame, MainFrame::tr("Export edit as..."), MainFrame::tr("Zip files (*.zip)"),
                                  QStringLiteral("zip"), proposed_name);
    // A retry writes the archive again from its start, at the same path.
    const QString downloading = MainFrame::tr("Downloading the music and the cover\u2026");
    const WaitText retry_line(downloading, WaitText::Shown::before_retries);
    BusyWait::during(frame.window(), context.retry, retry_line, [&](const service::RequestHooks& hooks) {
        // A large music file can take a while: its progress is shown then.
        DownloadProgress progress(context.dialogs, frame.window(), MainFrame::tr("Export chart"), downloading);
        // In place at the chosen path; a cancelled dialog's empty path is
        // refused once the simfile is made.
        transfer::export_edit(reply, QFile::encodeName(path).toStdString(),
                              {.media = transfer::MediaDownloads{context.service, progress.reporting(hooks)}});
    });
    context.dialogs.show_info(&frame, MainFrame::tr("Success"), MainFrame::tr("Successfully exported chart."));
}

}  // namespace qel::app
