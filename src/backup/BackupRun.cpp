#include "backup/BackupRun.h"

#include "BackupPlan.h"
#include "EditArchive.h"
#include "RunManifest.h"
#include "SongMedia.h"
#include "archive/ZipWriter.h"
#include "backup/Manifest.h"
#include "files/FileError.h"
#include "files/StopRequest.h"
#include "files/TemporaryFile.h"
#include "files/WriteFully.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "transfer/ChartExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>

namespace qel::backup {
namespace {

using Outcome = BackupObserver::Outcome;

// Names the path and the system's reason only, leaving out the wording of what().
std::string folder_failure(const std::filesystem::filesystem_error& failure) {
    return failure.path1().string() + ": " + failure.code().message();
}

// Shows that `folder` takes files: one of 64 KiB is written there and
// removed. Throws std::filesystem::filesystem_error.
void probe_folder(const std::filesystem::path& folder) {
    files::TemporaryFile probe(folder);
    const std::string bytes(64 * 1024, '\0');
    const int fd = ::open(probe.path().c_str(), O_WRONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : files::write_fully(fd, bytes.data(), bytes.size());
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error != 0)
        throw std::filesystem::filesystem_error("cannot write to", folder,
                                                std::error_code(error, std::generic_category()));
}

bool folder_takes_files(const std::filesystem::path& folder) {
    try {
        probe_folder(folder);
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

// One run: the plan, then each edit in the plan's order (a song's edits one
// after another), all on the caller's thread: its chart view, its song's
// media, its archive, its manifest entry, then its outcome.
class Run {
public:
    Run(service::QelService& service, const service::Credentials& credentials, const BackupSettings& settings,
        BackupObserver& observer)
        : service_(service),
          credentials_(credentials),
          settings_(settings),
          observer_(observer),
          notice_([this](const service::ServiceError& failure, std::chrono::milliseconds wait) {
              observer_.retrying(failure.what(), wait);
          }),
          hooks_{[] { files::throw_if_stop_requested(); },
                 [this](std::uint64_t received, std::uint64_t total) { observer_.receiving(received, total); }},
          media_(service, {settings.folder, settings.media_memory_limit, settings.retry, notice_, hooks_}) {}

    BackupSummary go() {
        std::string problem;
        try {
            manifest_.emplace(settings_.folder, problem, settings_.dry_run);
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
        } catch (const ManifestError& failure) {
            throw BackupError(std::string(failure.what()) + "; nothing was saved");
        }
        if (!problem.empty()) observer_.warning(problem);
        const ordered_json list =
            service::with_retries(settings_.retry, notice_, [&] { return service_.list_edits(credentials_, hooks_); });
        const BackupPlan plan = plan_backup(list, manifest_->file_names());
        std::set<std::string> planned_files;
        for (const SongGroup& song : plan.songs)
            for (const PlannedEdit& edit : song.edits) planned_files.insert(edit.file);
        manifest_->set_planned_files(std::move(planned_files));
        std::size_t number = 0;
        for (const SongGroup& song : plan.songs)
            for (const PlannedEdit& edit : song.edits) back_up(edit, ++number, plan.edit_count);
        if (settings_.keep) prune(*settings_.keep);
        return summary_;
    }

private:
    // Saves edit `number` and reports its outcome. Failures of the edit are
    // counted and the run goes on; a folder that takes no more files ends it.
    void back_up(const PlannedEdit& edit, std::size_t number, std::size_t total) {
        files::throw_if_stop_requested();
        observer_.edit_started(number, total, edit.label);
        Outcome outcome = Outcome::failed;
        std::string reason;
        try {
            if (!edit.problem.empty()) throw std::runtime_error(edit.problem);
            outcome = save(edit);
        } catch (const files::Stopped&) {
            throw;
        } catch (const archive::ZipError& failure) {
            reason = file_failure(edit, failure.what());
        } catch (const files::FileError& failure) {
            reason = file_failure(edit, failure.what());  // a media body's temporary file in the folder
        } catch (const std::filesystem::filesystem_error& failure) {
            reason = file_failure(edit, folder_failure(failure));
        } catch (const BackupError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            reason = failure.what();
            summary_.failed.push_back({edit.label, reason});
        }
        if (outcome == Outcome::saved) ++summary_.saved;
        if (outcome == Outcome::unchanged) ++summary_.unchanged;
        observer_.edit_done(number, edit.label, outcome, reason);
    }

    // A file of the edit could not be written: the edit fails, with what
    // was written ahead settled as the files are, unless the folder takes
    // no file at all, which ends the run.
    std::string file_failure(const PlannedEdit& edit, const std::string& reason) {
        if (!folder_takes_files(settings_.folder)) throw BackupError(reason);
        try {
            manifest_->settle_failed(edit.id_text);
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
        }
        summary_.failed.push_back({edit.label, reason});
        return reason;
    }

    // The older versions beyond the newest `keep` of each edit go.
    void prune(std::size_t keep) {
        if (settings_.dry_run) {
            for (const std::string& file : manifest_->versions_beyond(keep)) observer_.planned("remove " + file);
            return;
        }
        try {
            for (const std::string& warning : manifest_->prune(keep)) observer_.warning(warning);
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
        }
    }

    // The edit's chart view, then its archive and manifest entry unless the
    // archive there is current.
    Outcome save(const PlannedEdit& edit) {
        const service::TextMemberReply view = service::with_retries(
            settings_.retry, notice_, [&] { return service_.view_chart(edit.id, credentials_, hooks_); });
        // The records and the chart data are there before any media is asked for.
        service::viewed_edit(view.value());
        const ordered_json& song = service::viewed_song(view.value());
        service::viewed_chart_data_text(view);

        ManifestEntry entry;
        entry.id = edit.id;
        entry.display_id = edit.display_id;
        entry.song_title = edit.song_title;
        entry.edit_name = edit.edit_name;
        entry.file = edit.file;
        entry.meter = service::viewed_meter(view.value());
        entry.style = service::viewed_style(view.value());
        take_view_hashes(view, entry);
        if (!settings_.refresh && manifest_->current(edit.id_text, entry)) return Outcome::unchanged;

        const std::vector<MoveAside> moves = manifest_->moves_aside(edit.id_text, entry);
        if (settings_.dry_run) {
            observer_.planned("save " + edit.label);
            for (const MoveAside& move : moves) observer_.planned("keep " + move.from + " as " + move.version.file);
            return Outcome::saved;
        }
        // A change is written ahead when the manifest would otherwise be wrong
        // about a file between the renames and the settling: the edit is
        // listed, or a file goes into the history. The first archive of an
        // edit is not listed until it is settled.
        const bool ahead = manifest_->lists(edit.id_text) || !moves.empty();
        write_edit_archive(settings_.folder, view, media_.get(song), entry, [&](const ManifestEntry& complete) {
            if (ahead) manifest_->write_ahead(edit.id_text, complete, moves);
            at(SaveMoment::written_ahead);
        });
        at(SaveMoment::renamed);
        manifest_->settle(edit.id_text, std::move(entry), moves);
        return Outcome::saved;
    }

    // Lets a test stop the run at `moment`.
    void at(SaveMoment moment) {
        if (!settings_.at_moment) return;
        settings_.at_moment(moment);
        files::throw_if_stop_requested();
    }

    service::QelService& service_;
    const service::Credentials& credentials_;
    const BackupSettings& settings_;
    BackupObserver& observer_;
    service::RetryNotice notice_;
    service::RequestHooks hooks_;
    SongMedia media_;
    std::optional<RunManifest> manifest_;
    BackupSummary summary_;
};

}  // namespace

std::optional<FolderLock> prepare_backup_folder(const std::filesystem::path& folder, bool dry_run) {
    try {
        if (dry_run && !std::filesystem::exists(folder)) return std::nullopt;
        if (!dry_run) std::filesystem::create_directories(folder);
        if (!std::filesystem::is_directory(folder)) throw BackupError(folder.string() + " is not a folder");
        // Locked before anything is removed: the temporary files may be those of a run under way.
        std::optional<FolderLock> lock(std::in_place, folder);
        if (dry_run) return lock;
        files::remove_temporary_files(folder);
        probe_folder(folder);
        return lock;
    } catch (const std::filesystem::filesystem_error& failure) {
        throw BackupError("cannot write to the backup folder " + folder_failure(failure));
    }
}

BackupSummary run_backup(service::QelService& service, const service::Credentials& credentials,
                         const BackupSettings& settings, BackupObserver& observer) {
    return Run(service, credentials, settings, observer).go();
}

}  // namespace qel::backup
