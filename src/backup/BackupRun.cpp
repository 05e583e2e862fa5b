#include "backup/BackupRun.h"

#include "BackupPlan.h"
#include "EditArchive.h"
#include "RunManifest.h"
#include "SongMedia.h"
#include "WorkerThread.h"
#include "archive/ZipWriter.h"
#include "backup/Manifest.h"
#include "backup/StopRequest.h"
#include "backup/TemporaryFile.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"
#include "transfer/ChartExport.h"

#include <deque>
#include <exception>
#include <memory>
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
    Run(service::QelService& service, const service::Credentials& credentials, const BackupSettings& settings,
        BackupObserver& observer)
        : service_(service),
          credentials_(credentials),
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
        manifest_.emplace(settings_.folder, problem);
        if (!problem.empty()) observer_.warning(problem);
        const ordered_json list =
            with_retries(settings_.retry, notice_, [&] { return service_.list_edits(credentials_, hooks_); });
        const BackupPlan plan = plan_backup(list, manifest_->file_names());
        std::set<std::string> planned_files;
        for (const SongGroup& song : plan.songs)
            for (const PlannedEdit& edit : song.edits) planned_files.insert(edit.file);
        manifest_->set_planned_files(std::move(planned_files));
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
            recording_.warning = manifest_->record(id, entry);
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
        const auto view = std::make_shared<const service::TextMemberReply>(
            with_retries(settings_.retry, notice_, [&] { return service_.view_chart(edit.id, credentials_, hooks_); }));
        const service::ReplyRecord reply(view->value(), "chart view", "the reply");
        const service::ReplyRecord chart = reply.record("chart");
        const ordered_json& song = reply.record("song").value();
        service::viewed_chart_data_text(*view);  // there, before any media is asked for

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
        if (!settings_.refresh && manifest_->lists(edit.id_text)) {
            take_view_hashes(*view, entry);
            std::string warning;
            if (manifest_->current(edit.id_text, entry, warning)) {
                if (!warning.empty()) observer_.warning(warning);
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

    service::QelService& service_;
    const service::Credentials& credentials_;
    const BackupSettings& settings_;
    BackupObserver& observer_;
    RetryNotice notice_;
    service::RequestHooks hooks_;
    SongMedia media_;
    std::optional<RunManifest> manifest_;  // read here, written on `recorder_`
    BackupSummary summary_;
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

BackupSummary run_backup(service::QelService& service, const service::Credentials& credentials,
                         const BackupSettings& settings, BackupObserver& observer) {
    return Run(service, credentials, settings, observer).go();
}

}  // namespace qel::backup
