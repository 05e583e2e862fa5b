#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::service {
class TextMemberReply;
}

namespace qel::backup {

using nlohmann::ordered_json;

// The folder's manifest is there but cannot be read (no permission, not a
// file): a run that went on would save every edit again without knowing
// what the folder holds.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of archive `file` saved at `saved` among the older versions in the
// history folder: "<stem> 2026-06-12T03-22-47Z.zip", with " (N)" before the
// extension from the second `attempt` on (two saves in one second), and no
// character that some file system refuses.
std::string version_file_name(const std::string& file, std::time_t saved, int attempt = 1);

// A chart view's `chart_data_sha256`: the hash of its chart data's compact
// JSON text, however the service spaced it, as manifests have always held it.
std::string view_chart_data_sha256(const service::TextMemberReply& view);

// An older version of an edit's archive, kept in the folder's history.
struct ManifestVersion {
    std::string file;  // relative to the backup folder: "history/<name>"
    std::uintmax_t size = 0;
    std::string sha256;
    // Unknown (nullopt) for an archive changed on disk by hand before it was kept.
    std::optional<std::string> chart_data_sha256;
    std::time_t saved = 0;
    // As ManifestEntry's; "" when unknown.
    std::string archive_chart_data_sha256;

    ordered_json to_json() const;
    static std::optional<ManifestVersion> from_json(const ordered_json& value);
};

// What the manifest says of one saved archive. The hashes of the chart data
// and the song record, with the meter and style, tell a later run whether the
// archive would come out the same.
struct ManifestEntry {
    ordered_json id;
    ordered_json display_id;
    std::string song_title;
    ordered_json edit_name;
    std::string file;  // the archive's name in the backup folder
    std::uintmax_t size = 0;
    std::string sha256;  // of the archive
    std::string chart_data_sha256;
    // Of the chart data the archive's song.sm gives back (its chart converted
    // as an import would send it): what a check can recompute from the archive
    // alone. It differs from `chart_data_sha256` when the service gives the
    // notes of a row in another order than column order, which SM text does
    // not keep. "" in manifests written before it was recorded.
    std::string archive_chart_data_sha256;
    std::string song_sha256;  // of the song record
    ordered_json meter;
    ordered_json style;
    std::time_t saved = 0;  // also the archive's modification time
    std::vector<ManifestVersion> history;  // the older versions, oldest first

    ordered_json to_json() const;
    // nullopt when a member is missing or of the wrong kind.
    static std::optional<ManifestEntry> from_json(const ordered_json& value);
};

// A change of an edit's entry written ahead of the renames that make it
// true: the entry it becomes, and the versions moved into the history on
// the way (the archive it replaces).
struct PendingChange {
    ManifestEntry becomes;  // without its history
    std::vector<ManifestVersion> moved;
};

// "manifest.json" of a backup folder: one entry per complete archive, in the
// order they were first saved. Rewritten as a whole, atomically and durably,
// after each change; each entry is one line of JSON, so the file reads and
// compares well. A change that renames files is written ahead (the entry
// with its pending change) and settled after the renames, so the manifest
// is never wrong about a file: a load that finds a change unsettled decides
// by the file's hash which of the two entries is true.
class Manifest {
public:
    static constexpr const char* file_name = "manifest.json";
    static constexpr const char* history_folder = "history";

    // The folder's manifest; empty when there is none, with its unsettled
    // changes settled. A text that is not a manifest is left out (its
    // archives are made again) and `problem` says why. Throws ManifestError
    // when the file is there but cannot be read.
    static Manifest load(const std::filesystem::path& folder, std::string& problem);

    const ManifestEntry* find(const std::string& id_text) const;
    const PendingChange* pending(const std::string& id_text) const;
    // Adds the entry of its id, or replaces it in place (its pending change
    // dropped).
    void put(ManifestEntry entry);
    // Sets the change written ahead for the listed edit of `id_text`, or for
    // a new one (listed with no archive yet, as `becomes` without its file
    // being trusted until settled).
    void put_pending(const std::string& id_text, PendingChange change);
    // Every entry, in order.
    std::vector<const ManifestEntry*> entries() const;
    // Archive names by id text.
    std::map<std::string, std::string> file_names() const;
    std::size_t size() const { return lines_.size(); }
    // Settles every change written ahead as the folder's files are: a change
    // is true when the file it names has the hash it gives (its renames were
    // made), and the versions it moved into the history are kept wherever
    // they are there. load() does this.
    void settle(const std::filesystem::path& folder);
    // How many changes settle() has settled.
    std::size_t settled() const { return settled_; }

    // Writes the manifest beside its final name, on disk, and renames it
    // there. Throws std::filesystem::filesystem_error naming the manifest
    // when the folder will not take it.
    void save(const std::filesystem::path& folder) const;

private:
    struct Line {
        std::string id_text;
        std::optional<ManifestEntry> entry;  // none for a new edit whose first archive is pending
        std::optional<PendingChange> pending;
        std::string json;  // the entry as written
    };
    void write_line(Line& line);
    std::size_t settled_ = 0;
    std::vector<Line> lines_;
    std::map<std::string, std::size_t> by_id_;
    mutable std::string text_;  // the text last written
};

// `when` as "YYYY-MM-DDTHH:MM:SSZ" (UTC), and back; nullopt for another text.
std::string utc_time_text(std::time_t when);
std::optional<std::time_t> parse_utc_time_text(const std::string& text);

}  // namespace qel::backup
