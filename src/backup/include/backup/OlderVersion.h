#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qel::backup {

// Lists `file` (a path relative to the backup folder, "history/NAME") as the
// newest older version of edit `id_text` in the folder's manifest, with its
// size, SHA-256 and modification time, and `chart_data_sha256` when known:
// the steps an import replaced, saved into the folder's history. Takes the
// folder's lock while it does. Returns false, changing nothing, when the
// manifest does not list the edit (it has no backup there yet). Throws
// BackupError when another run holds the lock or the manifest cannot be
// read, std::filesystem::filesystem_error when it cannot be written.
bool list_older_version(const std::filesystem::path& folder, const std::string& id_text, const std::string& file,
                        const std::optional<std::string>& chart_data_sha256);

}  // namespace qel::backup
