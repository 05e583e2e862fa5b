#include "backup/Manifest.h"

#include "files/TemporaryFile.h"
#include "files/WriteFully.h"
#include "service/QelService.h"
#include "service/ReplyValues.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qel::backup {
namespace {

bool is_sha256(const ordered_json& value) {
    return value.is_string() && value.get_ref<const std::string&>().size() == 64;
}

void write_all(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const auto fail = [&path](int error) {
        throw std::filesystem::filesystem_error("cannot write", path, std::error_code(error, std::generic_category()));
    };
    if (fd < 0) fail(errno);
    if (const int error = files::write_fully(fd, text.data(), text.size()); error != 0) {
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) fail(errno);
}

}  // namespace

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
    return value;
}

std::optional<ManifestEntry> ManifestEntry::from_json(const ordered_json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const char* member : {"id", "display_id", "song_title", "edit_name", "file", "size", "sha256",
                               "chart_data_sha256", "song_sha256", "meter", "style", "saved"})
        if (!value.contains(member)) return std::nullopt;
    const auto saved =
        value["saved"].is_string() ? parse_utc_time_text(value["saved"].get<std::string>()) : std::nullopt;
    if (!value["song_title"].is_string() || !value["file"].is_string() || !value["size"].is_number_unsigned() ||
        !is_sha256(value["sha256"]) || !is_sha256(value["chart_data_sha256"]) || !is_sha256(value["song_sha256"]) ||
        !saved)
        return std::nullopt;
    const auto archive_chart = value.find("archive_chart_data_sha256");
    if (archive_chart != value.end() && !is_sha256(*archive_chart)) return std::nullopt;
    ManifestEntry entry;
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
    return entry;
}

Manifest Manifest::load(const std::filesystem::path& folder, std::string& problem) {
    Manifest manifest;
    std::ifstream in(folder / file_name, std::ios::binary);
    if (!in) return manifest;
    std::ostringstream text;
    text << in.rdbuf();
    const ordered_json value = ordered_json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object() || !value.contains("edits") || !value["edits"].is_array()) {
        problem = (folder / file_name).string() + " is not a manifest of this program; every archive is made again";
        return manifest;
    }
    for (const ordered_json& item : value["edits"]) {
        std::optional<ManifestEntry> entry = ManifestEntry::from_json(item);
        // An entry that cannot be read is as good as none: its edit is saved again.
        if (entry) manifest.put(std::move(*entry));
    }
    return manifest;
}

const ManifestEntry* Manifest::find(const std::string& id_text) const {
    const auto found = by_id_.find(id_text);
    return found == by_id_.end() ? nullptr : &lines_[found->second].entry;
}

std::vector<const ManifestEntry*> Manifest::entries() const {
    std::vector<const ManifestEntry*> all;
    all.reserve(lines_.size());
    for (const Line& line : lines_) all.push_back(&line.entry);
    return all;
}

void Manifest::put(ManifestEntry entry) {
    Line line{service::id_text(entry.id), std::move(entry), {}};
    line.json = line.entry.to_json().dump();
    const auto [found, added] = by_id_.emplace(line.id_text, lines_.size());
    if (added)
        lines_.push_back(std::move(line));
    else
        lines_[found->second] = std::move(line);
}

std::map<std::string, std::string> Manifest::file_names() const {
    std::map<std::string, std::string> names;
    for (const Line& line : lines_) names.emplace(line.id_text, line.entry.file);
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
        text += &line == &lines_.back() ? "\n" : ",\n";
    }
    text += "]}\n";
    files::TemporaryFile file(folder);
    write_all(file.path(), text);
    file.commit(folder / file_name, files::TemporaryFile::Existing::replace);
}

std::string utc_time_text(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::optional<std::time_t> parse_utc_time_text(const std::string& text) {
    std::tm parts{};
    char end = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &end) != 7 ||
        end != 'Z' || text.size() != 20)
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return timegm(&parts);
}

}  // namespace qel::backup
