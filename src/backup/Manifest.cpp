/*
 * Keeps the list of a backup folder's archives in memory and as a JSON file, one line per edit. A
 * line holds a settled entry, a pending change or both, with its JSON text cached, and an index
 * maps id texts to positions in the list. load() checks that the file can be read, takes the
 * usable items and settles pending changes against the archives found on disk. put() and
 * put_pending() change a line in memory; save() writes the cached texts to a temporary file that
 * then takes the manifest's place.
 */
#include "backup/Manifest.h"

#include "backup/Sha256.h"
#include "files/TemporaryFile.h"
#include "files/WriteFully.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/TextMemberReply.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qel::backup {
namespace {

// Tests type and length: a SHA-256 digest is 32 bytes, so 64 characters in hexadecimal.
bool is_sha256(const ordered_json& value) {
    return value.is_string() && value.get_ref<const std::string&>().size() == 64;
}

// Without O_CREAT the file must exist already; save() passes the path of its temporary file.
void write_all(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const auto fail = [&path](int error) {
        throw std::filesystem::filesystem_error("cannot write", path, std::error_code(error, std::generic_category()));
    };
    if (fd < 0) fail(errno);
    int error = files::write_fully(fd, text.data(), text.size());
    // The data is flushed before save() gives the file the manifest's name, so that a failure to
    // reach the disk is reported while the older manifest is still in place.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The code was kept in `error` because close() may change errno.
    if (error != 0) {
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) fail(errno);
}

// The archive at `file` (relative to the folder) is the one `sha256` names.
bool file_has_hash(const std::filesystem::path& folder, const std::string& file, const std::string& sha256) {
    std::error_code error;
    // symlink_status() does not follow a link, so a link at the archive's name counts as no
    // archive, just as a missing file does.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / file, error))) return false;
    try {
        return sha256_of_file(folder / file).sha256 == sha256;
    } catch (const std::filesystem::filesystem_error&) {
        // An archive that cannot be read counts as not matching, so settle() goes on with the
        // older entry instead of failing.
        return false;
    }
}

bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

ordered_json versions_json(const std::vector<ManifestVersion>& versions) {
    ordered_json array = ordered_json::array();
    for (const ManifestVersion& version : versions) array.push_back(version.to_json());
    return array;
}

// The versions of `value` (an array), or nullopt when one cannot be read.
std::optional<std::vector<ManifestVersion>> versions_from(const ordered_json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<ManifestVersion> versions;
    for (const ordered_json& item : value) {
        std::optional<ManifestVersion> version = ManifestVersion::from_json(item);
        // One bad version discards the whole list, and with it the entry or pending change being
        // read, since both callers then return nullopt too.
        if (!version) return std::nullopt;
        versions.push_back(std::move(*version));
    }
    return versions;
}

// The members of an entry that a pending change carries: the entry as it
// becomes, without its history.
ordered_json pending_json(const PendingChange& change) {
    ordered_json value = change.becomes.to_json();
    // The history is left out because settle() rebuilds it from the listed entry and the moved
    // versions.
    value.erase("history");
    value["moved"] = versions_json(change.moved);
    return value;
}

std::optional<PendingChange> pending_from(const ordered_json& value) {
    // "moved" must be present even when nothing was moved; pending_json() then writes an empty
    // array.
    if (!value.is_object() || !value.contains("moved")) return std::nullopt;
    ordered_json entry = value;
    entry.erase("moved");
    std::optional<ManifestEntry> becomes = ManifestEntry::from_json(entry);
    std::optional<std::vector<ManifestVersion>> moved = versions_from(value["moved"]);
    if (!becomes || !moved) return std::nullopt;
    return PendingChange{std::move(*becomes), std::move(*moved)};
}

// Why the manifest's file cannot be read, or "" when it can (or is not there).
std::string unreadable(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (std::filesystem::is_directory(status)) return "it is a folder";
    // Opened only to learn whether it can be. The open follows a link, so a link to nothing is
    // reported here, while the check above lets only a missing name pass as no manifest.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

}  // namespace

ordered_json ManifestVersion::to_json() const {
    ordered_json value{{"file", file},
                       {"size", size},
                       {"sha256", sha256},
                       {"chart_data_sha256", chart_data_sha256 ? ordered_json(*chart_data_sha256) : ordered_json()},
                       {"saved", utc_time_text(saved)}};
    // Written only when set, so from_json() takes it as optional. "chart_data_sha256" is always
    // written, as null when there is none.
    if (!archive_chart_data_sha256.empty()) value["archive_chart_data_sha256"] = archive_chart_data_sha256;
    return value;
}

std::optional<ManifestVersion> ManifestVersion::from_json(const ordered_json& value) {
    if (!value.is_object()) return std::nullopt;
    // Checked before any access, because operator[] on a const JSON object requires the member to
    // exist.
    for (const char* member : {"file", "size", "sha256", "chart_data_sha256", "saved"})
        if (!value.contains(member)) return std::nullopt;
    const auto saved =
        value["saved"].is_string() ? parse_utc_time_text(value["saved"].get<std::string>()) : std::nullopt;
    const ordered_json& chart = value["chart_data_sha256"];
    // The types are checked before the get() calls below, which throw on a value of the wrong
    // type. A negative or fractional size is refused as well.
    if (!value["file"].is_string() || !value["size"].is_number_unsigned() || !is_sha256(value["sha256"]) ||
        !(chart.is_null() || is_sha256(chart)) || !saved)
        return std::nullopt;
    const auto archive_chart = value.find("archive_chart_data_sha256");
    if (archive_chart != value.end() && !is_sha256(*archive_chart)) return std::nullopt;
    ManifestVersion version;
    version.file = value["file"].get<std::string>();
    version.size = value["size"].get<std::uintmax_t>();
    version.sha256 = value["sha256"].get<std::string>();
    if (!chart.is_null()) version.chart_data_sha256 = chart.get<std::string>();
    version.saved = *saved;
    if (archive_chart != value.end()) version.archive_chart_data_sha256 = archive_chart->get<std::string>();
    return version;
}

ordered_json ManifestEntry::to_json() const {
    ordered_json value{{"id", id},
                       {"display_id", display_id},
                       {"song_title", song_title},
                       {"edit_name", edit_name},
                       {"file", file},
                       {"size", size},
                       {"sha256", sha256},
                       {"chart_data_sha256", chart_data_sha256},
                       {"song_sha256", song_sha256},
                       {"meter", meter},
                       {"style", style},
                       {"saved", utc_time_text(saved)}};
    if (!archive_chart_data_sha256.empty()) value["archive_chart_data_sha256"] = archive_chart_data_sha256;
    if (!history.empty()) value["history"] = versions_json(history);
    return value;
}

std::optional<ManifestEntry> ManifestEntry::from_json(const ordered_json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const char* member : {"id", "display_id", "song_title", "edit_name", "file", "size", "sha256",
                               "chart_data_sha256", "song_sha256", "meter", "style", "saved"})
        if (!value.contains(member)) return std::nullopt;
    const auto saved =
        value["saved"].is_string() ? parse_utc_time_text(value["saved"].get<std::string>()) : std::nullopt;
    // Stricter than for an older version: the chart hash of an entry may not be null.
    if (!value["song_title"].is_string() || !value["file"].is_string() || !value["size"].is_number_unsigned() ||
        !is_sha256(value["sha256"]) || !is_sha256(value["chart_data_sha256"]) || !is_sha256(value["song_sha256"]) ||
        !saved)
        return std::nullopt;
    const auto archive_chart = value.find("archive_chart_data_sha256");
    if (archive_chart != value.end() && !is_sha256(*archive_chart)) return std::nullopt;
    ManifestEntry entry;
    // The id, display id, edit name, meter and style are kept as the JSON values they are, without
    // a type check, so they are written back unchanged.
    entry.id = value["id"];
    entry.display_id = value["display_id"];
    entry.song_title = value["song_title"].get<std::string>();
    entry.edit_name = value["edit_name"];
    entry.file = value["file"].get<std::string>();
    entry.size = value["size"].get<std::uintmax_t>();
    entry.sha256 = value["sha256"].get<std::string>();
    entry.chart_data_sha256 = value["chart_data_sha256"].get<std::string>();
    entry.song_sha256 = value["song_sha256"].get<std::string>();
    entry.meter = value["meter"];
    entry.style = value["style"];
    entry.saved = *saved;
    if (archive_chart != value.end()) entry.archive_chart_data_sha256 = archive_chart->get<std::string>();
    if (value.contains("history")) {
        std::optional<std::vector<ManifestVersion>> history = versions_from(value["history"]);
        // A history that is present but cannot be read makes the whole entry unreadable; a missing
        // one means no older versions.
        if (!history) return std::nullopt;
        entry.history = std::move(*history);
    }
    return entry;
}

Manifest Manifest::load(const std::filesystem::path& folder, std::string& problem) {
    Manifest manifest;
    const std::filesystem::path path = folder / file_name;
    // An unreadable file is an error and not an empty manifest, since a later save() would replace
    // everything it lists.
    if (const std::string why = unreadable(path); !why.empty())
        throw ManifestError("cannot read " + path.string() + ": " + why);
    std::ifstream in(path, std::ios::binary);
    if (!in) return manifest;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off by the last argument, text that is not JSON gives a discarded
    // value, which the next check catches.
    const ordered_json value = ordered_json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object() || !value.contains("edits") || !value["edits"].is_array()) {
        problem = path.string() + " is not a manifest of this program; every archive is made again";
        return manifest;
    }
    for (const ordered_json& item : value["edits"]) {
        // An entry that cannot be read is as good as none: its edit is saved again.
        std::optional<ManifestEntry> entry = ManifestEntry::from_json(item);
        // Read apart from the entry, because the item of a new edit holds only its id and the
        // pending change: the entry is then nullopt and the change still counts.
        std::optional<PendingChange> pending =
            item.is_object() && item.contains("pending") ? pending_from(item["pending"]) : std::nullopt;
        // The entry goes in first: put() replaces the whole line and would drop a pending change
        // already there.
        if (entry) manifest.put(std::move(*entry));
        if (pending) {
            // The id text is taken before the change is moved from.
            const std::string id_text = service::id_text(pending->becomes.id);
            manifest.put_pending(id_text, std::move(*pending));
        }
    }
    manifest.settle(folder);
    return manifest;
}

// Decides each pending change by what is on disk. If the run stopped before the moves, the history
// names have no files and the new hash does not match, so the old entry stays as it was. If it
// stopped after the moves, the old entry stays and gains the moved versions. If the new archive
// has its name, its hash matches and the new entry takes over with the same history.
void Manifest::settle(const std::filesystem::path& folder) {
    std::vector<Line> kept;
    for (Line& line : lines_) {
        if (!line.pending) {
            kept.push_back(std::move(line));
            continue;
        }
        ++settled_;
        PendingChange change = std::move(*line.pending);
        line.pending.reset();
        // Copied before the entry may be replaced below, as the new one comes without a history.
        std::vector<ManifestVersion> history = line.entry ? line.entry->history : std::vector<ManifestVersion>{};
        // A version is listed only if its file is at the history name; one whose move never
        // happened is dropped.
        for (ManifestVersion& version : change.moved)
            if (file_exists(folder / version.file)) history.push_back(std::move(version));
        if (file_has_hash(folder, change.becomes.file, change.becomes.sha256)) line.entry = std::move(change.becomes);
        if (!line.entry) continue;  // a new edit's first archive never took its name
        line.entry->history = std::move(history);
        write_line(line);
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    // Dropped lines shift the positions after them, so the index is built anew: without B, the
    // lines A, B, C leave C at 1 instead of 2.
    by_id_.clear();
    for (std::size_t index = 0; index < lines_.size(); ++index) by_id_.emplace(lines_[index].id_text, index);
}

// The pointer leads into the list itself, so it must not be used after a call that adds, replaces
// or settles lines. An edit with only a pending change gives nullptr.
const ManifestEntry* Manifest::find(const std::string& id_text) const {
    const auto found = by_id_.find(id_text);
    if (found == by_id_.end() || !lines_[found->second].entry) return nullptr;
    return &*lines_[found->second].entry;
}

const PendingChange* Manifest::pending(const std::string& id_text) const {
    const auto found = by_id_.find(id_text);
    if (found == by_id_.end() || !lines_[found->second].pending) return nullptr;
    return &*lines_[found->second].pending;
}

// Must follow every change to a line, as save() writes only the cached text. The line needs an
// entry or a pending change; with neither there is no id to write.
void Manifest::write_line(Line& line) {
    ordered_json value = line.entry ? line.entry->to_json() : ordered_json{{"id", line.pending->becomes.id}};
    if (line.pending) value["pending"] = pending_json(*line.pending);
    line.json = value.dump();
}

void Manifest::put(ManifestEntry entry) {
    // Braces evaluate their items from left to right, so the id text is made before the entry is
    // moved from.
    Line line{service::id_text(entry.id), std::move(entry), std::nullopt, {}};
    write_line(line);
    // emplace() leaves an existing index entry alone and returns it. A known edit so keeps its
    // position, and its old line, pending change included, is replaced; a new one gets the next
    // position.
    const auto [found, added] = by_id_.emplace(line.id_text, lines_.size());
    if (added)
        lines_.push_back(std::move(line));
    else
        lines_[found->second] = std::move(line);
}

// Keeps the settled entry beside the change, so that the manifest can be settled either way after
// a stop.
void Manifest::put_pending(const std::string& id_text, PendingChange change) {
    const auto [found, added] = by_id_.emplace(id_text, lines_.size());
    if (added) lines_.push_back({id_text, std::nullopt, std::nullopt, {}});
    Line& line = lines_[found->second];
    line.pending = std::move(change);
    write_line(line);
}

std::vector<const ManifestEntry*> Manifest::entries() const {
    std::vector<const ManifestEntry*> all;
    for (const Line& line : lines_)
        if (line.entry) all.push_back(&*line.entry);
    return all;
}

std::map<std::string, std::string> Manifest::file_names() const {
    std::map<std::string, std::string> names;
    for (const Line& line : lines_)
        if (line.entry) names.emplace(line.id_text, line.entry->file);
    return names;
}

void Manifest::save(const std::filesystem::path& folder) const {
    // The text is built in one buffer kept from save to save: a run saves the
    // manifest after every archive, and the buffer is then allocated once per
    // run rather than once per save.
    std::string& text = text_;
    text.assign("{\"edits\": [\n");
    for (const Line& line : lines_) {
        text += "  ";
        text += line.json;
        // JSON allows no comma after the last item, which is recognised by its address.
        text += &line == &lines_.back() ? "\n" : ",\n";
    }
    text += "]}\n";
    // A failure names the manifest: the temporary file it was written to is gone.
    const std::filesystem::path path = folder / file_name;
    try {
        // Made in the manifest's own folder, so that giving it the final name stays within one
        // file system.
        files::TemporaryFile file(folder);
        write_all(file.path(), text);
        file.commit(path, files::TemporaryFile::Existing::replace);
        // Flushes the folder too, because the new name is recorded there and not in the file.
        files::sync_folder(folder);
    } catch (const std::filesystem::filesystem_error& failure) {
        throw std::filesystem::filesystem_error("cannot write", path, failure.code());
    }
}

std::string utc_time_text(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Reads what utc_time_text() writes, such as "2026-06-12T03:22:47Z".
std::optional<std::time_t> parse_utc_time_text(const std::string& text) {
    std::tm parts{};
    char end = 0;
    // Six numbers and the final character make 7 conversions. The length of 20 also refuses text
    // after the "Z" and fields cut short: "2026-6-12T03:22:47Z" has 19 characters.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &end) != 7 ||
        end != 'Z' || text.size() != 20)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2026-06 becomes 126 and 5. timegm()
    // reads the parts as UTC, where mktime() would use the local time zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return timegm(&parts);
}

// "Song.zip" becomes "Song 2026-06-12T03-22-47Z.zip", and with attempt 2 "Song
// 2026-06-12T03-22-47Z (2).zip". The time has hyphens for colons, which some file systems refuse
// in names. Any folder in `file` is dropped.
std::string version_file_name(const std::string& file, std::time_t saved, int attempt) {
    const std::filesystem::path path(file);
    std::tm parts{};
    gmtime_r(&saved, &parts);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H-%M-%SZ", &parts);
    std::string name = path.stem().string() + " " + when;
    if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
    return name + path.extension().string();
}

// Parsing and dumping again removes differences in spacing, so they do not change the hash. The
// members keep their order, so a different order does.
std::string view_chart_data_sha256(const service::TextMemberReply& view) {
    return sha256_hex(ordered_json::parse(service::viewed_chart_data_text(view)).dump());
}

}  // namespace qel::backup
