#include "simfile/FileReading.h"

#include "simfile/SimfileError.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::simfile {

namespace {

// Closes the descriptor on every path.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string system_reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string too_large() { return "the file is larger than 64 MiB, too large for a simfile or chart data"; }

// Reads up to max_file_bytes + 1 bytes, so that a file that grew past the
// limit after its size was taken is caught as well.
void read_all(int fd, std::string& bytes, const std::string& name) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SimfileError(name, 0, system_reason("cannot read the file"));
        if (n == 0) return;
        if (bytes.size() + static_cast<std::size_t>(n) > max_file_bytes) throw SimfileError(name, 0, too_large());
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& path) {
    const std::string name = path.string();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is
    // checked right after, on the descriptor itself (no race with a rename).
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) throw SimfileError(name, 0, system_reason("cannot open the file"));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw SimfileError(name, 0, system_reason("cannot read the file"));
    if (S_ISDIR(info.st_mode)) throw SimfileError(name, 0, "is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw SimfileError(name, 0, "is not a regular file (a device, FIFO or socket)");
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > max_file_bytes) {
        throw SimfileError(name, 0, too_large());
    }
    try {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        read_all(fd.get(), bytes, name);
        return bytes;
    } catch (const std::bad_alloc&) {
        throw SimfileError(name, 0, "not enough memory to read the file");
    }
}

}  // namespace qel::simfile
