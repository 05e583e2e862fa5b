/*
 * Adds a file already in a backup folder to the history of an edit the manifest lists. The
 * folder's lock is taken before the manifest is loaded and held until the function returns, so
 * another holder of that lock cannot change the manifest between load and save. An id that is not
 * listed gives false, with nothing written.
 */
#include "backup/OlderVersion.h"

#include "backup/BackupRun.h"
#include "backup/FolderLock.h"
#include "backup/Manifest.h"
#include "backup/Sha256.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace qel::backup {

bool list_older_version(const std::filesystem::path& folder, const std::string& id_text, const std::string& file,
                        const std::optional<std::string>& chart_data_sha256) {
    const FolderLock lock(folder);
    std::string problem;
    Manifest manifest;
    try {
        manifest = Manifest::load(folder, problem);
    } catch (const ManifestError& failure) {
        throw BackupError(failure.what());
    }
    const ManifestEntry* listed = manifest.find(id_text);
    if (!listed) return false;
    struct stat status {};
    if (::stat((folder / file).c_str(), &status) != 0)
        throw std::filesystem::filesystem_error("cannot read", folder / file,
                                                std::error_code(errno, std::generic_category()));
    const FileDigest digest = sha256_of_file(folder / file);
    // A copy is changed, since put() replaces the entry `listed` points to. The version goes last,
    // where the newest stand.
    ManifestEntry entry = *listed;
    entry.history.push_back({file, digest.size, digest.sha256, chart_data_sha256, status.st_mtim.tv_sec, ""});
    manifest.put(std::move(entry));
    manifest.save(folder);
    return true;
}

}  // namespace qel::backup
