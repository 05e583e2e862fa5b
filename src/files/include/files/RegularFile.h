#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace qel::files {

// The largest file read_file_bytes accepts: far above any real simfile or
// chart data, low enough that a mistaken pick cannot exhaust memory.
inline constexpr std::size_t max_file_bytes = std::size_t{64} << 20;

// A regular file (symbolic links are followed) open for reading in pieces.
// Every failure is a FileError naming the file and the reason: a
// file that cannot be opened, is not a regular file (a folder, a FIFO, a
// device such as /dev/zero: none of them is read, so nothing blocks or grows
// without end), is larger than max_file_bytes (also when it grows while it is
// read) or a failed read.
class RegularFile {
public:
    explicit RegularFile(const std::filesystem::path& path);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    const std::string& name() const { return name_; }
    std::size_t size_at_open() const { return size_at_open_; }  // the size when it was opened

    // Reads up to `capacity` bytes into `buffer`: the number read, 0 only at
    // the end of the file.
    std::size_t read_some(char* buffer, std::size_t capacity);

private:
    std::string name_;
    int fd_ = -1;
    std::size_t size_at_open_ = 0;
    std::size_t bytes_read_ = 0;
};

}  // namespace qel::files
