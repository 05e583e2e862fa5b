#include "files/TemporaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace qel::files {
namespace {

constexpr std::string_view prefix = ".qel-edits-";
constexpr std::string_view suffix = ".part";

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Six random letters and digits: the file's name among others in the folder.
// The names need not be secret (the file is created only where no file or
// link is), so a generator seeded once per thread serves them all.
std::string random_letters() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 source{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string text(6, '\0');
    for (char& letter : text) letter = letters[pick(source)];
    return text;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) {
    // Created with O_EXCL under a name not taken, with mode 0666: the kernel
    // applies the umask, so the finished file has the mode of any file the
    // user makes, and the process's umask is never changed to learn it.
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::filesystem::path path = folder / (std::string(prefix) + random_letters() + std::string(suffix));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            // Locked for the file's life, so that a cleaner can tell it from
            // one left by a process that was killed (the kernel releases the
            // lock of a process that ends).
            ::flock(fd, LOCK_EX | LOCK_NB);
            lock_fd_ = fd;
            path_ = std::move(path);
            return;
        }
        if (errno != EEXIST) fail("cannot create a file in", folder, errno);
    }
    fail("cannot create a file in", folder, EEXIST);
}

TemporaryFile::~TemporaryFile() {
    if (!committed_) ::unlink(path_.c_str());
    ::close(lock_fd_);
}

void TemporaryFile::set_modified(std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path_.c_str(), times, 0) != 0) fail("cannot set the time of", path_, errno);
}

void TemporaryFile::sync() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) fail("cannot open", path_, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) fail("cannot write to disk", path_, error);
}

void TemporaryFile::commit(const std::filesystem::path& final_path, Existing existing) {
    if (existing == Existing::replace) {
        if (::rename(path_.c_str(), final_path.c_str()) != 0) fail("cannot rename a file to", final_path, errno);
    } else if (::link(path_.c_str(), final_path.c_str()) == 0) {
        ::unlink(path_.c_str());
    } else if (errno == EEXIST) {
        fail("will not replace", final_path, EEXIST);
    } else {
        // A file system without hard links: the check and the move are two steps.
        if (std::filesystem::exists(std::filesystem::symlink_status(final_path)))
            fail("will not replace", final_path, EEXIST);
        if (::rename(path_.c_str(), final_path.c_str()) != 0) fail("cannot rename a file to", final_path, errno);
    }
    committed_ = true;
}

bool is_temporary_file_name(const std::string& name) {
    return name.size() == prefix.size() + 6 + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

void remove_temporary_files(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (is_temporary_file_name(entry.path().filename().string()) &&
            !std::filesystem::is_directory(entry.symlink_status()))
            std::filesystem::remove(entry.path());
    }
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("cannot open", folder, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems take no fsync of a folder; their names are as durable as they get.
    if (synced != 0 && error != EINVAL && error != EROFS) fail("cannot write to disk", folder, error);
}

void remove_stale_temporary_files(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        if (!is_temporary_file_name(path.filename().string())) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat status {};
        // Only a regular file whose lock nobody holds: a file still being
        // written by another process stays.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace qel::files
