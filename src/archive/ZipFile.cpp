/*
 * Keeps one descriptor for an archive being built and moves bytes to it in two ways. Appends go
 * through write_ and advance position_, while patches to earlier bytes use positioned writes that
 * leave the append position alone. After the constructor, which throws, failures come back as
 * false and the first errno is kept for failure_text.
 */
#include "archive/ZipFile.h"

#include "archive/ZipWriter.h"
#include "files/WriteFully.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qel::archive {
ZipFile::ZipFile(const std::filesystem::path& path, WriteFunction write) : write_(std::move(write)) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw ZipError("cannot create the archive " + path.string() + ": " + std::strerror(errno));
    // Emptied only when it has bytes, not with O_TRUNC: ext4 starts writing a
    // truncated file out when it is closed (even one that was empty), a flush
    // that an archive written into a fresh file has no use for.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd_);
        throw ZipError("cannot create the archive " + path.string() + ": " + std::strerror(error));
    }
    if (!write_) write_ = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
}

ZipFile::~ZipFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool ZipFile::write_all(const void* data, std::size_t size) {
    const int error = files::write_fully_with(data, size, [this](const char* bytes, std::size_t left, std::size_t) {
        // Counted per piece, so after a failure position_ still tells how many bytes were
        // accepted.
        const ssize_t written = write_(fd_, bytes, left);
        if (written > 0) position_ += static_cast<std::uint64_t>(written);
        return written;
    });
    if (error != 0) note_errno(error);
    return error == 0;
}

bool ZipFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
    const int error = files::write_fully_with(data, size, [&](const char* bytes, std::size_t left, std::size_t done) {
        // pwrite does not move the descriptor's offset, so the next append continues where the
        // last one ended.
        return ::pwrite(fd_, bytes, left, static_cast<off_t>(offset + done));
    });
    if (error != 0) note_errno(error);
    return error == 0;
}

bool ZipFile::truncate(std::uint64_t length) {
    // ftruncate leaves the offset where it was; without the seek the next append would leave a gap
    // of zeros.
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0 || ::lseek(fd_, static_cast<off_t>(length), SEEK_SET) < 0) {
        note_errno(errno);
        return false;
    }
    position_ = length;
    return true;
}

bool ZipFile::close() {
    const int fd = fd_;
    // Cleared even when close fails, so neither the destructor nor a second call closes the number
    // again.
    fd_ = -1;
    if (fd < 0 || ::close(fd) == 0) return true;
    note_errno(errno);
    return false;
}

std::string ZipFile::failure_text() const {
    return first_error_ != 0 ? std::strerror(first_error_) : "an unknown error";
}

void ZipFile::note_errno(int error) {
    // Later errors never replace the first.
    if (first_error_ == 0) first_error_ = error;
}

}  // namespace qel::archive
