#pragma once

#include "backup/Manifest.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qel::backup {

// An archive to be moved into the history before another takes its name (or
// the edit's new name is used): from the folder's `from` to `version.file`.
struct MoveAside {
    std::string from;
    ManifestVersion version;
};

// The backup folder's manifest as a run keeps it: what it lists, whether an
// edit's archive is current, the archives kept in the history as others
// replace them, and each change written ahead of its renames and settled
// after them.
class RunManifest {
public:
    // Loads the folder's manifest; `problem` says why one could not be read.
    // Changes a killed run left unsettled are settled on disk, unless
    // `dry_run`. Throws ManifestError.
    RunManifest(std::filesystem::path folder, std::string& problem, bool dry_run);

    // Archive names by id text, as the manifest has them.
    std::map<std::string, std::string> file_names() const;
    // The archive names this run gives its edits.
    void set_planned_files(std::set<std::string> files);

    bool lists(const std::string& id_text) const;

    // Whether the archive the manifest lists for the edit is on disk as it
    // was written and was made from what `fresh` describes. Names and ids
    // that changed without changing the archive are brought up to date.
    bool current(const std::string& id_text, const ManifestEntry& fresh);

    // The archives that writing `fresh` (its hashes taken) would replace or
    // leave under an older name, each with the name it takes in the history:
    // the edit's archive unless it is the one the manifest lists and was made
    // from what `fresh` describes (only rewritten), and a file at the new
    // name that no entry lists (its archive from a lost manifest, a file put
    // there by hand). Only files: a folder at a name is left where it is.
    std::vector<MoveAside> moves_aside(const std::string& id_text, const ManifestEntry& fresh) const;

    // Writes the change ahead (the entry it becomes, the moves), durably, then
    // moves the archives into the history. Throws
    // std::filesystem::filesystem_error.
    void write_ahead(const std::string& id_text, const ManifestEntry& fresh, const std::vector<MoveAside>& moves);

    // Puts the entry into the manifest, with the edit's older versions and
    // those just moved, and writes it (unless a dry run). Throws std::filesystem::filesystem_error
    // when the folder will not take the manifest.
    void settle(const std::string& id_text, ManifestEntry entry, const std::vector<MoveAside>& moves = {});
    // After a failure between write_ahead() and settle(): the change settled
    // as the files are (the archives moved into the history stay listed).
    void settle_failed(const std::string& id_text);

    // The older versions beyond the newest `keep` of each edit, as
    // "history/NAME" paths, oldest first.
    std::vector<std::string> versions_beyond(std::size_t keep) const;
    // Takes those versions out of the manifest (written), then off the disk.
    // Returns a warning for each file that could not be removed.
    std::vector<std::string> prune(std::size_t keep);

private:
    std::filesystem::path folder_;
    Manifest manifest_;
    std::set<std::string> planned_files_;
    std::set<std::string> history_names_;  // taken, in the manifest or by this run
    bool dry_run_;  // nothing written
};

}  // namespace qel::backup
