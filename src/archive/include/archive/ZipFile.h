#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace qel::archive {

// How an archive's bytes reach its file, with write(2)'s contract: the bytes
// written, or -1 with errno set. Tests supply one that fails like a full disk.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// The archive's file as minizip's I/O layer sees it: a file descriptor written
// through a WriteFunction, remembering the errno of the first failure so that
// messages can say why (no space left, read-only file system, ...).
class ZipFile {
public:
    // Creates (or truncates) the file; throws ZipError naming the path and errno's text.
    ZipFile(const std::filesystem::path& path, WriteFunction write);
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // minizip's callbacks (a zlib_filefunc64_def) with this file as the stream.
    void fill_functions(void* filefunc64_def);

    // Writes all of `size` bytes; false (errno kept) when the file would not take them.
    bool write_all(const void* data, std::size_t size);
    std::uint64_t position() const;
    bool seek(std::int64_t offset, int whence);  // lseek(2)'s whence
    bool truncate(std::uint64_t length);
    bool read_at(std::uint64_t offset, void* data, std::size_t size) const;
    // Closes the descriptor; false (errno kept) when the system reports an error.
    bool close();

    // From now on minizip's writes and seeks go nowhere (and succeed), so that
    // it can free its state after a failure without touching the file. The
    // first failed write does this by itself.
    void detach_from_minizip() { detached_ = true; }
    bool detached() const { return detached_; }

    bool failed() const { return first_error_ != 0; }
    // errno's text of the first failure, or "an unknown error".
    std::string failure_text() const;
    void note_errno(int error);

private:
    int fd_ = -1;
    WriteFunction write_;
    int first_error_ = 0;
    bool detached_ = false;
};

}  // namespace qel::archive
