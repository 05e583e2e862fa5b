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
#include "service/QelService.h"
#include "service/Replies.h"
#include "transfer/ChartExport.h"

#include <new>
#include <optional>
#include <set>
#include <stdexcept>

namespace qel::backup {
namespace {

using Outcome = BackupObserver::Outcome;

std::string folder_failure(const std::filesystem::filesystem_error& failure) {
    return failure.path1().string() + ": " + failure.code().message();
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
        manifest_.emplace(settings_.folder, problem);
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
            throw BackupError(failure.what());
        } catch (const files::FileError& failure) {
            throw BackupError(failure.what());  // a media body's temporary file in the folder
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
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
        // The hashes are taken here when an archive there may be current;
        // otherwise as the new archive is written.
        if (!settings_.refresh && manifest_->lists(edit.id_text)) {
            take_view_hashes(view, entry);
            std::string warning;
            const bool current = manifest_->current(edit.id_text, entry, warning);
            if (!warning.empty()) observer_.warning(warning);
            if (current) return Outcome::unchanged;
        }

        write_edit_archive(settings_.folder, view, media_.get(song), entry);
        const std::string warning = manifest_->record(edit.id_text, std::move(entry));
        if (!warning.empty()) observer_.warning(warning);
        return Outcome::saved;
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

void prepare_backup_folder(const std::filesystem::path& folder) {
    try {
        std::filesystem::create_directories(folder);
        if (!std::filesystem::is_directory(folder)) throw BackupError(folder.string() + " is not a folder");
        files::remove_temporary_files(folder);
        files::TemporaryFile probe(folder);
    } catch (const std::filesystem::filesystem_error& failure) {
        throw BackupError("cannot write to the backup folder " + folder_failure(failure));
    }
}

BackupSummary run_backup(service::QelService& service, const service::Credentials& credentials,
                         const BackupSettings& settings, BackupObserver& observer) {
    return Run(service, credentials, settings, observer).go();
}

}  // namespace qel::backup
