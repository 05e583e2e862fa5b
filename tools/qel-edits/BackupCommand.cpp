// qel-edits backup: every edit of the account into a folder.
#include "BackupProgress.h"
#include "Commands.h"
#include "Session.h"
#include "Terminal.h"

#include <optional>

namespace qel::edits {

int run_backup(const CommandLine& line) {
    // A folder that will not take files, or another backup into it, is told
    // before the password is asked; the lock is held to the end of the run.
    const std::optional<backup::FolderLock> lock = backup::prepare_backup_folder(line.folder, line.dry_run);
    Session session(line);
    session.sign_in(line);
    backup::BackupSettings settings;
    settings.folder = line.folder;
    settings.refresh = line.refresh;
    settings.dry_run = line.dry_run;
    settings.keep = line.keep;
    settings.retry = session.retry();
    BackupProgress progress(stdout_is_terminal(), line.quiet, line.dry_run);
    backup::BackupSummary summary;
    try {
        summary = backup::run_backup(session.service(), session.credentials(), settings, progress);
    } catch (...) {
        progress.finish();
        throw;
    }
    progress.finish();
    print_summary(summary, line.dry_run);
    return summary.failed.empty() ? 0 : 1;
}

}  // namespace qel::edits
