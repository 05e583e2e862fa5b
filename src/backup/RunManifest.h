#pragma once

#include "backup/Manifest.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace qel::backup {

// The backup folder's manifest as a run keeps it: what it lists, whether an
// edit's archive is current, and each saved archive put in (the file
// rewritten, the archive's older name removed).
class RunManifest {
public:
    // Loads the folder's manifest; `problem` says why one could not be read.
    RunManifest(std::filesystem::path folder, std::string& problem);

    // Archive names by id text, as the manifest has them.
    std::map<std::string, std::string> file_names() const;
    // The archive names this run gives its edits.
    void set_planned_files(std::set<std::string> files);

    bool lists(const std::string& id_text) const;

    // Whether the archive the manifest lists for the edit is on disk as it
    // was written and was made from what `fresh` describes. Names and ids
    // that changed without changing the archive are brought up to date (and
    // `warning` set as record() returns it).
    bool current(const std::string& id_text, const ManifestEntry& fresh, std::string& warning);

    // Puts the entry into the manifest and writes it; the archive the edit had
    // under an older name goes once the manifest no longer lists it, unless
    // that name now belongs to another edit of the run (whose archive may
    // already be there). Returns a warning when the archive cannot be removed,
    // or "". Throws std::filesystem::filesystem_error when the folder will not
    // take the manifest.
    std::string record(const std::string& id_text, ManifestEntry entry);

private:
    std::filesystem::path folder_;
    Manifest manifest_;
    std::set<std::string> planned_files_;
};

}  // namespace qel::backup
