#pragma once

#include "backup/FolderLock.h"
#include "service/Credentials.h"
#include "service/Retry.h"
#include "transfer/MediaBody.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::service {
class QelService;
}

namespace qel::backup {

using nlohmann::ordered_json;

// The run cannot go on: the backup folder will not take a file (full disk,
// no permission). The manifest lists only the archives completed before.
class BackupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The moments of an archive's save at which a test may stop the run (by a
// stop request), as a kill there would.
enum class SaveMoment {
    written_ahead,  // the change is in the manifest (when written ahead), the older archive in the history
    renamed,  // the new archive has its name; the manifest is not settled yet
};

struct BackupSettings {
    std::filesystem::path folder;
    bool refresh = false;  // every archive written again
    // Only tells what the run would save, keep and remove: no media
    // downloaded, nothing written.
    bool dry_run = false;
    // After the run's saves, only the newest `keep` older versions of each
    // edit stay in the history; all of them without a value.
    std::optional<std::size_t> keep;
    service::RetryPolicy retry;
    std::size_t media_memory_limit = transfer::MediaBody::default_memory_limit;
    std::function<void(SaveMoment)> at_moment;  // for tests
};

// What a run tells as it goes (all on the caller's thread).
class BackupObserver {
public:
    enum class Outcome { saved, unchanged, failed };

    virtual ~BackupObserver() = default;
    virtual void warning(const std::string& text) = 0;
    // A dry run's step: "save LABEL", "keep FILE as history/NAME", "remove history/NAME".
    virtual void planned(const std::string& step) = 0;
    // Edit `number` (from 1) of `total` is under way.
    virtual void edit_started(std::size_t number, std::size_t total, const std::string& label) = 0;
    // Bytes of the reply under way, and its announced size (0 when unknown).
    virtual void receiving(std::uint64_t received, std::uint64_t total) = 0;
    virtual void retrying(const std::string& failure, std::chrono::milliseconds wait) = 0;
    // Edit `number` has ended (each edit ends before the next starts).
    virtual void edit_done(std::size_t number, const std::string& label, Outcome outcome,
                           const std::string& reason) = 0;
};

struct FailedEdit {
    std::string label;
    std::string reason;
};

struct BackupSummary {
    std::size_t saved = 0;
    std::size_t unchanged = 0;
    std::vector<FailedEdit> failed;
};

// Makes `folder` ready for a run before anything is asked of the service: it
// is created when missing, locked for the run (while the returned lock
// lives), the temporary files of a run that was killed are removed, and a
// file is written and removed to show that it takes files. A dry run only
// locks a folder that is there (none when it is not) and writes nothing.
// Throws BackupError (also when another run holds the lock).
std::optional<FolderLock> prepare_backup_folder(const std::filesystem::path& folder, bool dry_run = false);

// Saves every edit of the signed-in account into the folder: one archive per
// edit (the window's export archive) and the manifest, rewritten after each
// archive. An edit whose archive is there as the manifest has it, and whose
// chart data, song record, meter and style are those it was made from, is
// left as it is (no media downloaded). Requests go one after the other on the
// client's one connection; failures that may pass are retried. An archive
// that a rerun replaces (the edit changed, or its file was changed by hand)
// is first moved into the folder's history and listed as the edit's older
// version. A failed edit (one whose archive's name cannot be written
// included) is counted and the run goes on; a folder that will not take a
// file ends the run with BackupError, a manifest that cannot be read too;
// a stop request with Stopped.
BackupSummary run_backup(service::QelService& service, const service::Credentials& credentials,
                         const BackupSettings& settings, BackupObserver& observer);

}  // namespace qel::backup
