// qel-edits backup: every edit of the account into a folder.
#include "BackupProgress.h"
#include "Commands.h"
#include "Session.h"
#include "Terminal.h"

namespace qel::edits {

int run_backup(const CommandLine& line) {
    // A folder that will not take files is told before the password is asked.
    backup::prepare_backup_folder(line.folder);
    Session session(line);
    session.sign_in(line);
    backup::BackupSettings settings;
    settings.folder = line.folder;
    settings.refresh = line.refresh;
    settings.retry = session.retry();
    BackupProgress progress(stdout_is_terminal(), line.quiet);
    backup::BackupSummary summary;
    try {
        summary = backup::run_backup(session.service(), session.credentials(), settings, progress);
    } catch (...) {
        progress.finish();
        throw;
    }
    progress.finish();
    print_summary(summary);
    return summary.failed.empty() ? 0 : 1;
}

}  // namespace qel::edits
