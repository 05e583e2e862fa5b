#include "files/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace qel::files {
namespace {

constexpr std::string_view prefix = ".qel-edits-";
constexpr std::string_view suffix = ".part";

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The mode a new file gets from open(2) with 0666: what the umask lets through.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) {
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX" + std::string(suffix))).string();
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) fail("cannot create a file in", folder, errno);
    // mkostemps makes the file private; the finished file is an ordinary one.
    ::fchmod(fd, new_file_mode());
    ::close(fd);
    path_ = pattern;
}

TemporaryFile::~TemporaryFile() {
    if (!committed_) ::unlink(path_.c_str());
}

void TemporaryFile::set_modified(std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path_.c_str(), times, 0) != 0) fail("cannot set the time of", path_, errno);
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
        if (is_temporary_file_name(entry.path().filename().string())) std::filesystem::remove(entry.path());
    }
}

}  // namespace qel::files
