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

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::app {

namespace {

// What the archive left by a failure holds: "; the archive holds song.sm
// only", "; the archive is empty".
std::string partial_archive_text(const std::vector<std::string>& entries) {
    if (entries.empty()) return "; the archive is empty";
    std::string names = entries.front();
    for (std::size_t i = 1; i < entries.size(); ++i) names += (i + 1 == entries.size() ? " and " : ", ") + entries[i];
    return "; the archive holds " + names + " only";
}

// A download's failure named by what was downloaded: "the music download
// answered HTTP 503", "the cover download failed: <how>".
std::string download_failure_text(const std::vector<std::string>& entries, const service::ServiceError& failure) {
    const std::string download = entries.size() < 2 ? "the music download" : "the cover download";
    if (failure.http_status() >= 400) return download + " answered HTTP " + std::to_string(failure.http_status());
    return download + " failed: " + failure.what();
}

// The description of a failure once the archive was created: what failed,
// after how many tries, and what the archive left behind holds.
std::string export_failure_text(const std::exception& failure, int tries, const std::vector<std::string>& entries) {
    const auto* download = dynamic_cast<const service::ServiceError*>(&failure);
    std::string text = download != nullptr ? download_failure_text(entries, *download) : failure.what();
    if (tries > 1) text += " after " + std::to_string(tries) + " tries";
    return text + partial_archive_text(entries);
}

}  // namespace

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
    int tries = 0;
    std::optional<std::vector<std::string>> archive_entries;  // once the archive exists
    try {
        BusyWait::during(frame.window(), context.retry, retry_line, [&](const service::RequestHooks& hooks) {
            ++tries;
            // A large music file can take a while: its progress is shown then.
            DownloadProgress progress(context.dialogs, frame.window(), MainFrame::tr("Export chart"), downloading);
            // In place at the chosen path; a cancelled dialog's empty path is
            // refused once the simfile is made.
            transfer::export_edit(
                reply, QFile::encodeName(path).toStdString(),
                {.media = transfer::MediaDownloads{context.service, progress.reporting(hooks)},
                 .entries_written = [&](const std::vector<std::string>& entries) { archive_entries = entries; }});
        });
    } catch (const WindowClosed&) {
        throw;
    } catch (const std::exception& failure) {
        // Before the archive exists, the failure says all there is to say.
        if (!archive_entries) throw;
        throw std::runtime_error(export_failure_text(failure, tries, *archive_entries));
    }
    context.dialogs.show_info(&frame, MainFrame::tr("Success"), MainFrame::tr("Successfully exported chart."));
}

}  // namespace qel::app
