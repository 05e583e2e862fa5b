#pragma once

#include "backup/Manifest.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace qel::edits {

// One archive of an edit that a backup folder keeps, as its manifest lists it.
struct KeptVersion {
    // 0 for the current archive, N for the N-th newest older version (1 the
    // newest of them): the number `restore --version` takes.
    std::size_t number = 0;
    std::string file;  // relative to the folder
    std::uintmax_t size = 0;
    std::string sha256;
    std::time_t saved = 0;
};

// The entry's current archive and older versions, newest first.
std::vector<KeptVersion> kept_versions(const backup::ManifestEntry& entry);

// The entries of the folder's manifest whose id or display ID is `id` (every
// entry for ""). Throws std::runtime_error when the manifest cannot be read.
std::vector<const backup::ManifestEntry*> listed_edits(const backup::Manifest& manifest, const std::string& id);

// The folder's manifest; throws std::runtime_error when it cannot be read or
// there is none.
backup::Manifest folder_manifest(const std::string& folder);

}  // namespace qel::edits
