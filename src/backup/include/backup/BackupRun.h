#pragma once

#include "service/Credentials.h"
#include "service/Retry.h"
#include "transfer/MediaBody.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

struct BackupSettings {
    std::filesystem::path folder;
    bool refresh = false;  // every archive written again
    service::RetryPolicy retry;
    std::size_t media_memory_limit = transfer::MediaBody::default_memory_limit;
};

// What a run tells as it goes (all on the caller's thread).
class BackupObserver {
public:
    enum class Outcome { saved, unchanged, failed };

    virtual ~BackupObserver() = default;
    virtual void warning(const std::string& text) = 0;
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
// is created when missing, the temporary files of a run that was killed are
// removed, and a file is created and removed to show that it takes files.
// Throws BackupError.
void prepare_backup_folder(const std::filesystem::path& folder);

// Saves every edit of the signed-in account into the folder: one archive per
// edit (the window's export archive) and the manifest, rewritten after each
// archive. An edit whose archive is there as the manifest has it, and whose
// chart data, song record, meter and style are those it was made from, is
// left as it is (no media downloaded). Requests go one after the other on the
// client's one connection; failures that may pass are retried. A failed edit
// is counted and the run goes on; a folder that will not take a file ends the
// run with BackupError; a stop request with Stopped.
BackupSummary run_backup(service::QelService& service, const service::Credentials& credentials,
                         const BackupSettings& settings, BackupObserver& observer);

}  // namespace qel::backup
