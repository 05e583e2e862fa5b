#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qel::archive {

// How an archive's bytes reach its file, with write(2)'s contract: the bytes
// written, or -1 with errno set. Tests supply one that fails like a full disk;
// the backup one that also hashes what was written.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// The file an archive is written to: a file descriptor written at its end
// through a WriteFunction, remembering the errno of the first failure so that
// messages can say why (no space left, read-only file system, ...).
class ZipFile {
public:
    // Creates (or empties) the file; throws ZipError naming the path and errno's text.
    ZipFile(const std::filesystem::path& path, WriteFunction write);
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Appends all of `size` bytes; false (errno kept) when the file would not take them.
    bool write_all(const void* data, std::size_t size);
    // Overwrites bytes already written (a local header completed once its
    // entry has ended), past the WriteFunction; false (errno kept) on failure.
    bool write_at(std::uint64_t offset, const void* data, std::size_t size);
    // Where the next appended byte goes.
    std::uint64_t position() const { return position_; }
    // Cuts the file back to `length` bytes and appends there from now on.
    bool truncate(std::uint64_t length);
    // Closes the descriptor; false (errno kept) when the system reports an error.
    bool close();

    // errno's text of the first failure, or "an unknown error".
    std::string failure_text() const;
    void note_errno(int error);

private:
    int fd_ = -1;
    WriteFunction write_;
    std::uint64_t position_ = 0;
    int first_error_ = 0;
};

}  // namespace qel::archive
