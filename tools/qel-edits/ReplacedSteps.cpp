/*
 * Saves the steps an edit has now before an import or restore overwrites them. save_replaced_steps
 * picks the folder, exports the viewed edit under a name that is still free and, in a backup
 * folder, has list_in_backup add the archive to the manifest. A failed export throws, while a
 * manifest that does not take the archive only gives a warning, so callers must save before they
 * send the new steps.
 */
#include "ReplacedSteps.h"

#include "Output.h"
#include "backup/ArchiveNames.h"
#include "backup/Manifest.h"
#include "backup/OlderVersion.h"
#include "backup/Sha256.h"
#include "editlist/EditRows.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "transfer/ChartExport.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qel::edits {
namespace {

namespace fs = std::filesystem;

bool already_there(const fs::filesystem_error& failure) { return failure.code() == std::errc::file_exists; }

// The saved steps listed among the edit's older versions in the backup
// folder's manifest, so that the history shows them and a check knows the
// file. A manifest that cannot take them is told; the steps are saved all the
// same and the import goes on.
void list_in_backup(const fs::path& backup_folder, const fs::path& saved, const service::TextMemberReply& view) {
    const std::string id_text = service::id_text(service::viewed_edit(view.value()).at("id"));
    const std::string file = std::string(backup::Manifest::history_folder) + "/" + saved.filename().string();
    try {
        const std::string chart_data_sha256 = backup::view_chart_data_sha256(view);
        if (!backup::list_older_version(backup_folder, id_text, file, chart_data_sha256))
            report("warning: " + (backup_folder / backup::Manifest::file_name).string() + " does not list edit " +
                   id_text + ": the saved steps are not among its older versions");
    } catch (const std::exception& failure) {
        report("warning: the saved steps are not listed in " + (backup_folder / backup::Manifest::file_name).string() +
               ": " + failure.what());
    }
}

}  // namespace

fs::path replaced_steps_folder(const std::optional<std::string>& backup_folder) {
    if (backup_folder) return fs::path(*backup_folder) / "history";
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty or relative XDG_STATE_HOME is passed over for HOME; otherwise the folder would
    // depend on the directory the program is run from.
    if (state && fs::path(state).is_absolute()) return fs::path(state) / "qel-edits";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error(
            "no folder to save the steps being replaced in: HOME is not set; give one with --backup DIR");
    return fs::path(home) / ".local" / "state" / "qel-edits";
}

fs::path save_replaced_steps(Session& session, const service::TextMemberReply& view,
                             const std::optional<std::string>& backup_folder) {
    const fs::path folder = replaced_steps_folder(backup_folder);
    fs::create_directories(folder);
    const ordered_json& song = service::viewed_song(view.value());
    const ordered_json& edit = service::viewed_edit(view.value());
    const std::string archive_name = backup::archive_file_name(editlist::cell_text(song, "title"),
                                                               editlist::cell_text(edit, "edit_filename"), "", false);
    // Read once, before the loop, so that the tries differ in their copy number alone.
    const std::time_t saved = std::time(nullptr);
    // Two saves of one edit in one second: the later one is numbered.
    for (int copy = 1;; ++copy) {
        const fs::path path = folder / backup::version_file_name(archive_name, saved, copy);
        try {
            // With Existing::keep a taken name makes the export fail rather than replace the file,
            // and that failure is what moves the loop to the next number.
            transfer::export_edit(view, path,
                                  {.media = transfer::MediaDownloads{session.service(), session.hooks()},
                                   .beside = files::TemporaryFile::Existing::keep,
                                   .retry = session.retry(),
                                   .notice = session.notice()});
            // Only reached when the export has succeeded, so the manifest is not given an archive
            // that was never written.
            if (backup_folder) list_in_backup(*backup_folder, path, view);
            return path;
        } catch (const fs::filesystem_error& failure) {
            // Another number cures only a taken name, so a full disk or a missing permission is
            // passed on at once. Taken names are passed over up to the hundredth, whose failure
            // ends the loop.
            if (!already_there(failure) || copy == 100) throw;
        }
    }
}

}  // namespace qel::edits
