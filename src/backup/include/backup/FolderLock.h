#pragma once

#include <filesystem>

namespace qel::backup {

// An exclusive lock on a backup folder (flock on the folder itself, so no
// file is added to it), held while the object lives and released by the
// kernel when the process ends however it ends. Two backups into one folder
// would each rewrite the manifest from what it alone knows.
class FolderLock {
public:
    // Takes the lock, or throws BackupError naming the process that holds it
    // (when the system tells); a folder that cannot be opened throws
    // std::filesystem::filesystem_error.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace qel::backup
