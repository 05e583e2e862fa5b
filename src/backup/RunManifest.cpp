/*
 * Guards the replacing of archives during a backup run, so that a stop at any step leaves a
 * manifest that can be matched to the files. For each edit, current() tells whether its archive
 * can stay; otherwise moves_aside() picks history names for the files in the way, write_ahead()
 * records the change and moves them, and settle() lists the new archive once it is in place.
 * settle_failed() takes the place of settle() after a failure. prune() shortens the histories.
 */
#include "RunManifest.h"

#include "backup/Sha256.h"
#include "files/TemporaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <system_error>
#include <utility>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;

// The status of a regular file at `path` (not followed through a link), or
// nullopt for anything else.
std::optional<struct stat> regular_file(const fs::path& path) {
    struct stat status {};
    // lstat() describes a link itself, so a link is refused here even when it leads to a regular
    // file.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return status;
}

// "history/<stem> 2026-06-12T03-22-47Z.zip"
std::string history_name(const std::string& file, std::time_t saved, int attempt) {
    return std::string(Manifest::history_folder) + "/" + version_file_name(file, saved, attempt);
}

// Puts the archive at `from` into the history at `to`. One that a new archive
// is about to replace gets a second name (a hard link), so that it stays
// under its own name until the replacing rename and a stop in between leaves
// it where the manifest lists it; on a file system without hard links, and
// for an archive whose edit takes another name, it is moved.
void keep_in_history(const fs::path& from, const fs::path& to, bool replaced_in_place) {
    if (replaced_in_place && ::link(from.c_str(), to.c_str()) == 0) return;
    // Stops here because the rename below would silently replace the file at `to`. Other link
    // failures fall through to it.
    if (replaced_in_place && errno == EEXIST)
        throw fs::filesystem_error("will not replace", to, std::error_code(EEXIST, std::generic_category()));
    fs::rename(from, to);
}

}  // namespace

// The manifest is loaded through `folder_`, as the parameter is moved from; this relies on
// `folder_` being declared before `manifest_`.
RunManifest::RunManifest(fs::path folder, std::string& problem, bool dry_run)
    : folder_(std::move(folder)), manifest_(Manifest::load(folder_, problem)), dry_run_(dry_run) {
    for (const ManifestEntry* entry : manifest_.entries())
        for (const ManifestVersion& version : entry->history) history_names_.insert(version.file);
    if (manifest_.settled() > 0 && !dry_run) manifest_.save(folder_);
}

std::map<std::string, std::string> RunManifest::file_names() const { return manifest_.file_names(); }

void RunManifest::set_planned_files(std::set<std::string> files) { planned_files_ = std::move(files); }

bool RunManifest::lists(const std::string& id_text) const { return manifest_.find(id_text) != nullptr; }

bool RunManifest::current(const std::string& id_text, const ManifestEntry& fresh) {
    const ManifestEntry* known = manifest_.find(id_text);
    if (!known || known->file != fresh.file || known->chart_data_sha256 != fresh.chart_data_sha256 ||
        known->song_sha256 != fresh.song_sha256 || known->meter != fresh.meter || known->style != fresh.style)
        return false;
    const std::optional<struct stat> status = regular_file(folder_ / known->file);
    // Compares size and time instead of hashing the archive. The manifest keeps whole seconds, so
    // a file with a fraction of a second in its time is not taken for the one recorded.
    if (!status || static_cast<std::uintmax_t>(status->st_size) != known->size ||
        status->st_mtim.tv_sec != known->saved || status->st_mtim.tv_nsec != 0)
        return false;
    if (known->display_id != fresh.display_id || known->song_title != fresh.song_title ||
        known->edit_name != fresh.edit_name) {
        // A copy, because settle() replaces the entry `known` points to. The archive itself is
        // untouched.
        ManifestEntry updated = *known;
        updated.display_id = fresh.display_id;
        updated.song_title = fresh.song_title;
        updated.edit_name = fresh.edit_name;
        settle(id_text, std::move(updated));
    }
    return true;
}

std::vector<MoveAside> RunManifest::moves_aside(const std::string& id_text, const ManifestEntry& fresh) const {
    std::vector<MoveAside> moves;
    // A copy that also collects the names chosen below, so that two moves of one call cannot get
    // the same name.
    std::set<std::string> names = history_names_;
    const auto add = [&](const std::string& from, const ManifestEntry* recorded) {
        const std::optional<struct stat> status = regular_file(folder_ / from);
        if (!status) return;
        const FileDigest digest = sha256_of_file(folder_ / from);
        ManifestVersion version;
        version.size = digest.size;
        version.sha256 = digest.sha256;
        version.saved = status->st_mtim.tv_sec;
        // Only a file with the recorded hash gets the recorded chart hashes and time. One that was
        // changed since is listed with its own hash and file time, and without a chart hash.
        if (recorded && recorded->sha256 == digest.sha256) {
            // Kept already: a run stopped before the new archive took this name.
            for (const ManifestVersion& kept : recorded->history)
                if (kept.sha256 == digest.sha256) return;
            // Only rewritten: the same chart, song, meter and style make the same archive.
            if (recorded->file == fresh.file && recorded->chart_data_sha256 == fresh.chart_data_sha256 &&
                recorded->song_sha256 == fresh.song_sha256 && recorded->meter == fresh.meter &&
                recorded->style == fresh.style)
                return;
            version.chart_data_sha256 = recorded->chart_data_sha256;
            version.archive_chart_data_sha256 = recorded->archive_chart_data_sha256;
            version.saved = recorded->saved;
        }
        // Tries the plain name, then "(2)", "(3)" and so on, until one is neither listed nor on
        // disk. A link to nothing also counts as taken.
        for (int attempt = 1;; ++attempt) {
            version.file = history_name(from, version.saved, attempt);
            if (!names.count(version.file) && !fs::exists(fs::symlink_status(folder_ / version.file))) break;
        }
        names.insert(version.file);
        moves.push_back({from, std::move(version)});
    };
    const ManifestEntry* known = manifest_.find(id_text);
    // The edit's older name may be another edit's of this run, whose archive may be there already.
    if (known && (known->file == fresh.file || !planned_files_.count(known->file))) add(known->file, known);
    const std::map<std::string, std::string> listed = manifest_.file_names();
    bool listed_name = false;
    for (const auto& [id, file] : listed) listed_name = listed_name || file == fresh.file;
    // Covers a file at the new name that no entry lists. When the edit keeps its name, the call
    // above has dealt with that file already.
    if ((!known || known->file != fresh.file) && !listed_name) add(fresh.file, nullptr);
    return moves;
}

void RunManifest::write_ahead(const std::string& id_text, const ManifestEntry& fresh,
                              const std::vector<MoveAside>& moves) {
    PendingChange change{fresh, {}};
    change.becomes.history.clear();
    for (const MoveAside& move : moves) change.moved.push_back(move.version);
    manifest_.put_pending(id_text, std::move(change));
    // Saved before the first file is moved: after a stop, Manifest::settle() finds the moved
    // archives only through this record.
    manifest_.save(folder_);
    if (moves.empty()) return;
    const fs::path history = folder_ / Manifest::history_folder;
    fs::create_directory(history);
    for (const MoveAside& move : moves) {
        history_names_.insert(move.version.file);
        keep_in_history(folder_ / move.from, folder_ / move.version.file, move.from == fresh.file);
    }
    // Both folders are flushed, as the history gains names and the backup folder may lose some.
    files::sync_folder(history);
    files::sync_folder(folder_);
}

void RunManifest::settle(const std::string& id_text, ManifestEntry entry, const std::vector<MoveAside>& moves) {
    const ManifestEntry* before = manifest_.find(id_text);
    // Any history in the given entry is overwritten: the listed one counts, with the moved
    // versions added at the end as the newest.
    entry.history = before ? before->history : std::vector<ManifestVersion>{};
    for (const MoveAside& move : moves) entry.history.push_back(move.version);
    manifest_.put(std::move(entry));
    if (!dry_run_) manifest_.save(folder_);
}

void RunManifest::settle_failed(const std::string& id_text) {
    // Nothing to do when the failure came before the change was recorded.
    if (!manifest_.pending(id_text)) return;
    manifest_.settle(folder_);
    manifest_.save(folder_);
}

std::vector<std::string> RunManifest::versions_beyond(std::size_t keep) const {
    std::vector<std::string> files;
    // Adding `keep` to the index avoids an unsigned subtraction that would wrap for a short
    // history. With 5 versions and `keep` 2, the indexes 0, 1 and 2 are returned.
    for (const ManifestEntry* entry : manifest_.entries())
        for (std::size_t index = 0; index + keep < entry->history.size(); ++index)
            files.push_back(entry->history[index].file);
    return files;
}

std::vector<std::string> RunManifest::prune(std::size_t keep) {
    // Collected first, because the entries no longer list these files once they are shortened.
    const std::vector<std::string> files = versions_beyond(keep);
    if (files.empty()) return {};
    for (const ManifestEntry* entry : manifest_.entries()) {
        if (entry->history.size() <= keep) continue;
        ManifestEntry kept = *entry;
        kept.history.erase(kept.history.begin(),
                           kept.history.end() - static_cast<std::ptrdiff_t>(std::min(keep, kept.history.size())));
        // The edit is listed already, so put() replaces it in place and the pointers being walked
        // stay valid.
        manifest_.put(std::move(kept));
    }
    // Saved before the files are removed, so that a stop in between leaves files no entry lists
    // rather than entries without files.
    manifest_.save(folder_);
    std::vector<std::string> warnings;
    for (const std::string& file : files) {
        // A file that is gone already makes remove() return false without an error, and gives no
        // warning.
        std::error_code error;
        if (!fs::remove(folder_ / file, error) && error)
            warnings.push_back("cannot remove " + file + ": " + error.message());
        history_names_.erase(file);
    }
    return warnings;
}

}  // namespace qel::backup
