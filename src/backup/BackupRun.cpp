#include "backup/BackupRun.h"

#include "BackupPlan.h"
#include "EditArchive.h"
#include "SongMedia.h"
#include "WorkerThread.h"
#include "archive/ZipWriter.h"
#include "backup/Manifest.h"
#include "backup/StopRequest.h"
#include "backup/TemporaryFile.h"
#include "service/QelService.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"
#include "transfer/ChartExport.h"

#include <sys/stat.h>

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>

namespace qel::backup {
namespace {

using Outcome = BackupObserver::Outcome;

std::string folder_failure(const std::filesystem::filesystem_error& failure) {
    return failure.path1().string() + ": " + failure.code().message();
}

// Archives handed to the writing thread before the run waits for the oldest:
// enough to even out the edits' different costs on both sides.
constexpr std::size_t archives_ahead = 3;

// One run: the plan, then the edits song by song. The edits' archives are
// written, one after another, on a thread of their own while the next edits'
// chart views and media are fetched, and their manifest entries are put in on
// another while the next archives are written. Outcomes are reported in the
// order of the edits.
class Run {
public:
    Run(service::QelService& service, const ordered_json& auth_token, const ordered_json& auth_gamer,
        const BackupSettings& settings, BackupObserver& observer)
        : service_(service),
          auth_token_(auth_token),
          auth_gamer_(auth_gamer),
          settings_(settings),
          observer_(observer),
          notice_([this](const service::ServiceError& failure, std::chrono::milliseconds wait) {
              observer_.retrying(failure.what(), wait);
          }),
          hooks_{[] { throw_if_stop_requested(); },
                 [this](std::uint64_t received, std::uint64_t total) { observer_.receiving(received, total); }},
          media_(service,
                 {settings.folder, settings.media_memory_limit, settings.retry, notice_, hooks_, archives_ahead + 1}) {}

    BackupSummary go() {
        std::string problem;
        manifest_ = Manifest::load(settings_.folder, problem);
        if (!problem.empty()) observer_.warning(problem);
        const ordered_json list = with_retries(settings_.retry, notice_,
                                               [&] { return service_.list_edits(auth_token_, auth_gamer_, hooks_); });
        const BackupPlan plan = plan_backup(list, manifest_.file_names());
        for (const SongGroup& song : plan.songs)
            for (const PlannedEdit& edit : song.edits) planned_files_.insert(edit.file);
        std::size_t number = 0;
        for (const SongGroup& song : plan.songs)
            for (const PlannedEdit& edit : song.edits) back_up(edit, ++number, plan.edit_count);
        finish_all();
        return summary_;
    }

private:
    // The archive of edit `number`, being written on `writer_`, and its
    // manifest entry (completed by the writing).
    struct Writing {
        std::size_t number = 0;
        std::string label;
        std::string id_text;
        ManifestEntry entry;
    };
    // The edit whose entry `recorder_` is putting into the manifest.
    struct Recording {
        std::size_t number = 0;
        std::string label;
        std::string warning;  // left by the recording
    };

    void back_up(const PlannedEdit& edit, std::size_t number, std::size_t total) {
        throw_if_stop_requested();
        observer_.edit_started(number, total, edit.label);
        settle(number, edit.label, [&]() -> std::optional<Outcome> {
            try {
                if (!edit.problem.empty()) throw std::runtime_error(edit.problem);
                return save(edit, number);
            } catch (...) {
                finish_all();  // the edits before end first
                throw;
            }
        });
    }

    // Runs `work` for edit `number` and reports its outcome, unless its
    // archive is still being written (reported when it is done). Failures of
    // the edit are counted and the run goes on; a folder that takes no more
    // files ends it.
    template <typename Work>
    void settle(std::size_t number, const std::string& label, Work&& work) {
        std::optional<Outcome> outcome;
        std::string reason;
        try {
            outcome = work();
        } catch (const Stopped&) {
            throw;
        } catch (const archive::ZipError& failure) {
            throw BackupError(failure.what());
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
        } catch (const BackupError&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            outcome = Outcome::failed;
            reason = failure.what();
            summary_.failed.push_back({label, reason});
        }
        if (!outcome) return;
        if (outcome == Outcome::saved) ++summary_.saved;
        if (outcome == Outcome::unchanged) ++summary_.unchanged;
        observer_.edit_done(number, label, *outcome, reason);
    }

    // Ends every edit under way, in order: the archives being written, then
    // the manifest entries.
    void finish_all() {
        while (!writing_.empty()) finish_archive();
        finish_record();
    }

    // Waits for the oldest archive being written and has it put into the
    // manifest (while the others are written).
    void finish_archive() {
        std::exception_ptr failure;
        try {
            writer_.wait();
        } catch (...) {
            failure = std::current_exception();
        }
        Writing done = std::move(writing_.front());
        writing_.pop_front();
        settle(done.number, done.label, [&]() -> std::optional<Outcome> {
            if (failure) std::rethrow_exception(failure);
            start_record(std::move(done));
            return std::nullopt;
        });
    }

    // Has the entry of a written archive put into the manifest (and the
    // manifest written) on `recorder_`, once the one before is in.
    void start_record(Writing done) {
        finish_record();
        recording_ = {done.number, done.label, {}};
        recorder_.start([this, id = std::move(done.id_text), entry = std::move(done.entry)] {
            const std::lock_guard<std::mutex> hold(manifest_lock_);
            recording_.warning = record(id, entry);
        });
    }

    // Waits for the manifest entry being put in and reports its edit as saved.
    void finish_record() {
        if (!recorder_.busy()) return;
        settle(recording_.number, recording_.label, [&] {
            recorder_.wait();
            if (!recording_.warning.empty()) observer_.warning(recording_.warning);
            return Outcome::saved;
        });
    }

    // The edit's chart view, then its archive unless the one there is current:
    // nullopt while the archive is being written.
    std::optional<Outcome> save(const PlannedEdit& edit, std::size_t number) {
        const auto view = std::make_shared<const ordered_json>(with_retries(
            settings_.retry, notice_, [&] { return service_.view_chart(edit.id, auth_gamer_, auth_token_, hooks_); }));
        const service::ReplyRecord reply(*view, "chart view", "the reply");
        const service::ReplyRecord chart = reply.record("chart");
        const ordered_json& song = reply.record("song").value();
        reply.at("chart_data");  // there, before any media is asked for

        Writing next{number, edit.label, edit.id_text, {}};
        ManifestEntry& entry = next.entry;
        entry.id = edit.id;
        entry.display_id = edit.display_id;
        entry.song_title = edit.song_title;
        entry.edit_name = edit.edit_name;
        entry.file = edit.file;
        entry.meter = chart.at("meter");
        entry.style = chart.at("edit_style");
        // The hashes are taken here when an archive there may be current;
        // otherwise they are taken beside the writing of the new one.
        if (!settings_.refresh && listed(edit)) {
            take_view_hashes(*view, entry);
            if (keep_current(edit, entry)) {
                finish_all();
                return Outcome::unchanged;
            }
        }

        // A few archives may wait to be written; the media of their songs stay.
        while (writing_.size() >= archives_ahead) finish_archive();
        const transfer::ExportMedia media = media_.get(song);
        Writing& writing = writing_.emplace_back(std::move(next));  // stays where it is until it is done
        writer_.start([this, &writing, view, media] {
            write_edit_archive(settings_.folder, *view, media, hasher_, writing.entry);
        });
        return std::nullopt;
    }

    bool listed(const PlannedEdit& edit) {
        const std::lock_guard<std::mutex> hold(manifest_lock_);
        return manifest_.find(edit.id_text) != nullptr;
    }

    // Whether the archive the manifest lists for the edit is on disk as it
    // was written and was made from what `fresh` describes. Names and ids
    // that changed without changing the archive are brought up to date.
    bool keep_current(const PlannedEdit& edit, const ManifestEntry& fresh) {
        std::unique_lock<std::mutex> hold(manifest_lock_);
        const ManifestEntry* known = manifest_.find(edit.id_text);
        if (!known || known->file != fresh.file || known->chart_data_sha256 != fresh.chart_data_sha256 ||
            known->song_sha256 != fresh.song_sha256 || known->meter != fresh.meter || known->style != fresh.style)
            return false;
        struct stat status {};
        if (::stat((settings_.folder / known->file).c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<std::uintmax_t>(status.st_size) != known->size || status.st_mtim.tv_sec != known->saved ||
            status.st_mtim.tv_nsec != 0)
            return false;
        if (known->display_id != fresh.display_id || known->song_title != fresh.song_title ||
            known->edit_name != fresh.edit_name) {
            ManifestEntry updated = *known;
            updated.display_id = fresh.display_id;
            updated.song_title = fresh.song_title;
            updated.edit_name = fresh.edit_name;
            const std::string warning = record(edit.id_text, std::move(updated));
            hold.unlock();
            if (!warning.empty()) observer_.warning(warning);
        }
        return true;
    }

    // Puts the entry into the manifest and writes it; the archive the edit had
    // under an older name goes once the manifest no longer lists it, unless
    // that name now belongs to another edit (whose archive may already be
    // there, written while this one was recorded). Returns a warning when the
    // archive cannot be removed, or "".
    // The caller holds `manifest_lock_`.
    std::string record(const std::string& id_text, ManifestEntry entry) {
        const ManifestEntry* before = manifest_.find(id_text);
        const std::string old_file =
            before && before->file != entry.file && !planned_files_.count(before->file) ? before->file : std::string();
        manifest_.put(std::move(entry));
        manifest_.save(settings_.folder);
        std::error_code ignored;
        if (!old_file.empty() && !std::filesystem::remove(settings_.folder / old_file, ignored) && ignored)
            return "cannot remove the archive's older name " + old_file + ": " + ignored.message();
        return {};
    }

    service::QelService& service_;
    const ordered_json& auth_token_;
    const ordered_json& auth_gamer_;
    const BackupSettings& settings_;
    BackupObserver& observer_;
    RetryNotice notice_;
    service::RequestHooks hooks_;
    SongMedia media_;
    Manifest manifest_;
    BackupSummary summary_;
    std::set<std::string> planned_files_;  // the archive names of this run's edits
    std::mutex manifest_lock_;  // the manifest is read here and written on `recorder_`
    std::deque<Writing> writing_;  // the archives handed to `writer_`, oldest first
    Recording recording_;
    WorkerThread hasher_;  // hashes an archive's large pieces beside their writing
    WorkerThread recorder_;
    // Last, so that it is destroyed first: a run ended by an exception waits
    // here for the archive being written before the rest goes.
    WorkerThread writer_;
};

}  // namespace

void prepare_backup_folder(const std::filesystem::path& folder) {
    try {
        std::filesystem::create_directories(folder);
        if (!std::filesystem::is_directory(folder)) throw BackupError(folder.string() + " is not a folder");
        remove_temporary_files(folder);
        TemporaryFile probe(folder);
    } catch (const std::filesystem::filesystem_error& failure) {
        throw BackupError("cannot write to the backup folder " + folder_failure(failure));
    }
}

BackupSummary run_backup(service::QelService& service, const ordered_json& auth_token, const ordered_json& auth_gamer,
                         const BackupSettings& settings, BackupObserver& observer) {
    return Run(service, auth_token, auth_gamer, settings, observer).go();
}

}  // namespace qel::backup
