// qel-edits export: the window's export of one edit.
#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "files/TemporaryFile.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartExport.h"
#include "transfer/ExportName.h"

#include <filesystem>

namespace qel::edits {
namespace {

namespace fs = std::filesystem;

bool file_exists(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

[[noreturn]] void refuse_existing(const fs::path& path) {
    throw std::runtime_error(path.string() + " exists; --force replaces it");
}

// The archive's file: -o, or the name the window proposes, completed with
// ".zip" as its save dialog does, in the current folder.
fs::path export_path(const CommandLine& line, const ordered_json& chart_record) {
    if (line.output_path) return *line.output_path;
    const std::string proposed = transfer::proposed_export_name(chart_record);
    if (proposed.empty()) throw std::runtime_error("the edit has no name to save it under; give one with -o FILE");
    return transfer::with_zip_extension(proposed);
}

ordered_json edit_id(Session& session, const CommandLine& line) {
    const ordered_json edit = session.find_edit(line.edit_id);
    return service::edit_id(edit);
}

}  // namespace

int run_export(const CommandLine& line) {
    if (line.output_path && !line.force && file_exists(*line.output_path)) refuse_existing(*line.output_path);
    Session session(line);
    session.sign_in(line);
    const ordered_json id = edit_id(session, line);
    const service::TextMemberReply view = service::with_retries(session.retry(), session.notice(), [&] {
        return session.service().view_chart(id, session.credentials(), session.hooks());
    });
    // From here on the reply's own records are used, as in the window; both
    // are there before the file is chosen.
    const ordered_json& chart = service::viewed_edit(view.value());
    service::viewed_song(view.value());
    const fs::path path = export_path(line, chart);
    if (!line.force && file_exists(path)) refuse_existing(path);

    // Written beside its final name, which it takes only once complete; a
    // retry starts the archive again. What an export that was killed left
    // beside it goes first (never the file of an export still under way).
    files::remove_stale_temporary_files(path.has_parent_path() ? path.parent_path() : fs::path("."));
    transfer::export_edit(
        view, path,
        {.media = transfer::MediaDownloads{session.service(), session.hooks()},
         .beside = line.force ? files::TemporaryFile::Existing::replace : files::TemporaryFile::Existing::keep,
         .retry = session.retry(),
         .notice = session.notice()});
    print("Successfully exported chart to " + path.string() + ".\n");
    return 0;
}

}  // namespace qel::edits
