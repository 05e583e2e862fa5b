#include "backup/BackupRun.h"

#include "archive/ZipWriter.h"
#include "BackupPlan.h"
#include "backup/Manifest.h"
#include "backup/Sha256.h"
#include "SongMedia.h"
#include "backup/StopRequest.h"
#include "backup/TemporaryFile.h"
#include "service/QelService.h"
#include "service/ReplyRecord.h"
#include "transfer/ChartExport.h"
#include "service/ReplyValues.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <new>

namespace qel::backup {
namespace {

using Outcome = BackupObserver::Outcome;

std::string folder_failure(const std::filesystem::filesystem_error& failure) {
    return failure.path1().string() + ": " + failure.code().message();
}

// One run: the plan, then the edits song by song.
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
          media_(service, {settings.folder, settings.media_memory_limit, settings.retry, notice_, hooks_}) {}

    BackupSummary go() {
        std::string problem;
        manifest_ = Manifest::load(settings_.folder, problem);
        if (!problem.empty()) observer_.warning(problem);
        const ordered_json list = with_retries(settings_.retry, notice_, [&] {
            return service_.list_edits(auth_token_, auth_gamer_, hooks_);
        });
        const BackupPlan plan = plan_backup(list, manifest_.file_names());
        std::size_t number = 0;
        for (const SongGroup& song : plan.songs) {
            for (const PlannedEdit& edit : song.edits) back_up(edit, ++number, plan.edit_count);
            media_.clear();
        }
        return summary_;
    }

private:
    void back_up(const PlannedEdit& edit, std::size_t number, std::size_t total) {
        throw_if_stop_requested();
        observer_.edit_started(number, total, edit.label);
        Outcome outcome = Outcome::failed;
        std::string reason;
        try {
            if (!edit.problem.empty()) throw std::runtime_error(edit.problem);
            outcome = save(edit);
        } catch (const Stopped&) {
            throw;
        } catch (const archive::ZipError& failure) {
            throw BackupError(failure.what());
        } catch (const std::filesystem::filesystem_error& failure) {
            throw BackupError(folder_failure(failure));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            reason = failure.what();
            summary_.failed.push_back({edit.label, reason});
        }
        if (outcome == Outcome::saved) ++summary_.saved;
        if (outcome == Outcome::unchanged) ++summary_.unchanged;
        observer_.edit_done(edit.label, outcome, reason);
    }

    Outcome save(const PlannedEdit& edit) {
        const ordered_json view = with_retries(settings_.retry, notice_, [&] {
            return service_.view_chart(edit.id, auth_gamer_, auth_token_, hooks_);
        });
        const service::ReplyRecord reply(view, "chart view", "the reply");
        const service::ReplyRecord chart = reply.record("chart");
        const ordered_json& song = reply.record("song").value();
        const ordered_json& chart_data = reply.at("chart_data");

        ManifestEntry entry;
        entry.id = edit.id;
        entry.display_id = edit.display_id;
        entry.song_title = edit.song_title;
        entry.edit_name = edit.edit_name;
        entry.file = edit.file;
        entry.chart_data_sha256 = sha256_hex(chart_data.dump());
        entry.song_sha256 = sha256_hex(song.dump());
        entry.meter = chart.at("meter");
        entry.style = chart.at("edit_style");
        if (!settings_.refresh && keep_current(edit, entry)) return Outcome::unchanged;

        const simfile::SmSimfile sim = transfer::make_export_simfile(song, chart.value(), chart_data);
        const transfer::ExportMedia media = media_.get(song);
        TemporaryFile file(settings_.folder);
        // The archive is hashed as it is written (in one pass, start to end),
        // so that it is not read back.
        Sha256 digest;
        std::uint64_t size = 0;
        transfer::write_export_archive(file.path(), sim, media, [&](int fd, const void* data, std::size_t wanted) {
            const ssize_t written = ::write(fd, data, wanted);
            if (written > 0) {
                digest.update(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(written)));
                size += static_cast<std::uint64_t>(written);
            }
            return written;
        });
        entry.size = size;
        entry.sha256 = digest.hex();
        // An even second: FAT file systems (USB sticks) keep modification
        // times to two seconds, and a later run compares the file's with it.
        entry.saved = std::time(nullptr) & ~std::time_t{1};
        file.set_modified(entry.saved);
        throw_if_stop_requested();
        file.commit(settings_.folder / entry.file, TemporaryFile::Existing::replace);
        record(edit, std::move(entry));
        return Outcome::saved;
    }

    // Whether the archive the manifest lists for the edit is on disk as it
    // was written and was made from what `fresh` describes. Names and ids
    // that changed without changing the archive are brought up to date.
    bool keep_current(const PlannedEdit& edit, const ManifestEntry& fresh) {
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
            record(edit, std::move(updated));
        }
        return true;
    }

    // Puts the entry into the manifest and writes it; the archive the edit had
    // under an older name goes once the manifest no longer lists it.
    void record(const PlannedEdit& edit, ManifestEntry entry) {
        const ManifestEntry* before = manifest_.find(edit.id_text);
        const std::string old_file = before && before->file != entry.file ? before->file : std::string();
        manifest_.put(std::move(entry));
        manifest_.save(settings_.folder);
        std::error_code ignored;
        if (!old_file.empty() && !std::filesystem::remove(settings_.folder / old_file, ignored) && ignored)
            observer_.warning("cannot remove the archive's older name " + old_file + ": " + ignored.message());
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
