#include "files/RegularFile.h"

#include "files/FileError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::files {

namespace {

std::string system_reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string too_large() { return "the file is larger than 64 MiB, too large for a simfile or chart data"; }

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) : name_(path.string()) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is
    // checked right after, on the descriptor itself (no race with a rename).
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) throw FileError(name_, system_reason("cannot open the file"));
    struct stat info {};
    std::string refusal;
    if (::fstat(fd_, &info) != 0) {
        refusal = system_reason("cannot read the file");
    } else if (S_ISDIR(info.st_mode)) {
        refusal = "is a folder, not a file";
    } else if (!S_ISREG(info.st_mode)) {
        refusal = "is not a regular file (a device, FIFO or socket)";
    } else if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > max_file_bytes) {
        refusal = too_large();
    }
    if (!refusal.empty()) {
        ::close(fd_);
        throw FileError(name_, refusal);
    }
    size_at_open_ = static_cast<std::size_t>(info.st_size);
}

RegularFile::~RegularFile() { ::close(fd_); }

// A file that grew past the limit after it was opened is caught here: reads
// go on until the end, whatever the size was at opening.
std::size_t RegularFile::read_some(char* buffer, std::size_t capacity) {
    while (true) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(name_, system_reason("cannot read the file"));
        bytes_read_ += static_cast<std::size_t>(n);
        if (bytes_read_ > max_file_bytes) throw FileError(name_, too_large());
        return static_cast<std::size_t>(n);
    }
}

}  // namespace qel::files
