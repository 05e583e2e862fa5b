/*
 * Takes an advisory flock on a backup folder, so that a second program asking for the same lock is
 * turned away at once instead of waiting. The constructor opens the folder and locks that
 * descriptor; the lock lasts as long as the descriptor stays open, and the destructor closes it.
 * When the lock is taken already, /proc/locks is searched for the holder's process id to name in
 * the error.
 */
#include "backup/FolderLock.h"

#include "backup/BackupRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace qel::backup {
namespace {

// The process holding a flock on the file `status` describes, from the
// kernel's table of locks (lines "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF",
// the device's numbers in hexadecimal), or 0 when it is not found there.
long lock_holder(const struct stat& status) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, where;
        long pid = 0;
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> where) || kind != "FLOCK") continue;
        unsigned int major_number = 0, minor_number = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) == 3 &&
            major_number == major(status.st_dev) && minor_number == minor(status.st_dev) && inode == status.st_ino)
            return pid;
    }
    return 0;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        throw std::filesystem::filesystem_error("cannot open", folder, std::error_code(errno, std::generic_category()));
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    // Saved first, because fstat(), reading /proc/locks and close() can change errno. The
    // descriptor is closed by hand below, since a constructor that throws gets no destructor call.
    const int error = errno;
    struct stat status {};
    const long holder = error == EWOULDBLOCK && ::fstat(fd_, &status) == 0 ? lock_holder(status) : 0;
    ::close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK)
        throw std::filesystem::filesystem_error("cannot lock", folder, std::error_code(error, std::generic_category()));
    throw BackupError("another backup into " + folder.string() + " is under way" +
                      (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                      "; try again when it has ended");
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

// The source gives up its descriptor, so its destructor closes nothing and the lock stays with the
// new object.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

}  // namespace qel::backup
