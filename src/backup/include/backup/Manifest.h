#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel::backup {

using nlohmann::ordered_json;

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

    ordered_json to_json() const;
    // nullopt when a member is missing or of the wrong kind.
    static std::optional<ManifestEntry> from_json(const ordered_json& value);
};

// "manifest.json" of a backup folder: one entry per complete archive, in the
// order they were first saved. Rewritten as a whole, atomically, after each
// change; each entry is one line of JSON, so the file reads and compares well.
class Manifest {
public:
    static constexpr const char* file_name = "manifest.json";

    // The folder's manifest; empty when there is none. A manifest that cannot
    // be read as one is left out (its archives are made again) and `problem`
    // says why.
    static Manifest load(const std::filesystem::path& folder, std::string& problem);

    const ManifestEntry* find(const std::string& id_text) const;
    // Every entry, in the manifest's order.
    std::vector<const ManifestEntry*> entries() const;
    // Adds the entry of its id, or replaces it in place.
    void put(ManifestEntry entry);
    // Archive names by id text.
    std::map<std::string, std::string> file_names() const;
    std::size_t size() const { return lines_.size(); }

    // Writes the manifest beside its final name and renames it there. Throws
    // std::filesystem::filesystem_error when the folder will not take it.
    void save(const std::filesystem::path& folder) const;

private:
    struct Line {
        std::string id_text;
        ManifestEntry entry;
        std::string json;  // the entry as written
    };
    std::vector<Line> lines_;
    std::map<std::string, std::size_t> by_id_;
    mutable std::string text_;  // the text last written
};

// `when` as "YYYY-MM-DDTHH:MM:SSZ" (UTC), and back; nullopt for another text.
std::string utc_time_text(std::time_t when);
std::optional<std::time_t> parse_utc_time_text(const std::string& text);

}  // namespace qel::backup
