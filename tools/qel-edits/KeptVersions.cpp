/*
 * Finds what a backup folder holds by reading its manifest: folder_manifest loads it, listed_edits
 * picks entries from it by ID, and kept_versions numbers the archives of one entry. The entries
 * come back as the manifest's own pointers, so the manifest has to stay alive while they are used.
 */
#include "KeptVersions.h"

#include "service/ReplyValues.h"

#include <filesystem>
#include <stdexcept>

namespace qel::edits {

std::vector<KeptVersion> kept_versions(const backup::ManifestEntry& entry) {
    std::vector<KeptVersion> versions{{0, entry.file, entry.size, entry.sha256, entry.saved}};
    std::size_t number = 0;
    // The history runs oldest first, so it is walked backwards: of three older files a, b, c, c
    // becomes version 1 and a version 3.
    for (auto older = entry.history.rbegin(); older != entry.history.rend(); ++older)
        versions.push_back({++number, older->file, older->size, older->sha256, older->saved});
    return versions;
}

namespace {

bool same_id(const nlohmann::ordered_json& id, const std::string& text) {
    try {
        return service::id_text(id) == text;
    } catch (const std::exception&) {
        return false;  // a display ID left empty, say
    }
}

}  // namespace

std::vector<const backup::ManifestEntry*> listed_edits(const backup::Manifest& manifest, const std::string& id) {
    std::vector<const backup::ManifestEntry*> found;
    for (const backup::ManifestEntry* entry : manifest.entries())
        if (id.empty() || same_id(entry->id, id)) found.push_back(entry);
    // Display IDs count only when no id matched: an edit whose id is 12 hides others whose display
    // ID is 12.
    if (found.empty() && !id.empty())
        for (const backup::ManifestEntry* entry : manifest.entries())
            if (same_id(entry->display_id, id)) found.push_back(entry);
    return found;
}

backup::Manifest folder_manifest(const std::string& folder) {
    if (!std::filesystem::exists(std::filesystem::path(folder) / backup::Manifest::file_name))
        throw std::runtime_error(folder + ": no " + backup::Manifest::file_name + ": not a backup folder");
    std::string problem;
    backup::Manifest manifest = backup::Manifest::load(folder, problem);
    if (!problem.empty()) throw std::runtime_error(folder + ": the manifest cannot be read: " + problem);
    return manifest;
}

}  // namespace qel::edits
