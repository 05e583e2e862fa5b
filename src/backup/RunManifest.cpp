#include "RunManifest.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

namespace qel::backup {

RunManifest::RunManifest(std::filesystem::path folder, std::string& problem)
    : folder_(std::move(folder)), manifest_(Manifest::load(folder_, problem)) {}

std::map<std::string, std::string> RunManifest::file_names() const { return manifest_.file_names(); }

void RunManifest::set_planned_files(std::set<std::string> files) { planned_files_ = std::move(files); }

bool RunManifest::lists(const std::string& id_text) const { return manifest_.find(id_text) != nullptr; }

bool RunManifest::current(const std::string& id_text, const ManifestEntry& fresh, std::string& warning) {
    const ManifestEntry* known = manifest_.find(id_text);
    if (!known || known->file != fresh.file || known->chart_data_sha256 != fresh.chart_data_sha256 ||
        known->song_sha256 != fresh.song_sha256 || known->meter != fresh.meter || known->style != fresh.style)
        return false;
    struct stat status {};
    if (::stat((folder_ / known->file).c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) != known->size || status.st_mtim.tv_sec != known->saved ||
        status.st_mtim.tv_nsec != 0)
        return false;
    if (known->display_id != fresh.display_id || known->song_title != fresh.song_title ||
        known->edit_name != fresh.edit_name) {
        ManifestEntry updated = *known;
        updated.display_id = fresh.display_id;
        updated.song_title = fresh.song_title;
        updated.edit_name = fresh.edit_name;
        warning = record(id_text, std::move(updated));
    }
    return true;
}

std::string RunManifest::record(const std::string& id_text, ManifestEntry entry) {
    const ManifestEntry* before = manifest_.find(id_text);
    const std::string old_file =
        before && before->file != entry.file && !planned_files_.count(before->file) ? before->file : std::string();
    manifest_.put(std::move(entry));
    manifest_.save(folder_);
    std::error_code ignored;
    if (!old_file.empty() && !std::filesystem::remove(folder_ / old_file, ignored) && ignored)
        return "cannot remove the archive's older name " + old_file + ": " + ignored.message();
    return {};
}

}  // namespace qel::backup
