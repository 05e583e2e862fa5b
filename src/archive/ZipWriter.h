#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel::archive {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A ZIP archive written in place, entry by entry. The file is created (an
// existing one replaced) when the writer is constructed; entries are stored
// without compression, with their sizes and CRC in the local header (no data
// descriptor), each stamped with the local date and time at which it is added.
// The archive is closed by close() or, on every other path, by the destructor,
// so it always holds the entries completed so far.
class ZipWriter {
public:
    // Throws ZipError naming the path when the file cannot be created.
    explicit ZipWriter(const std::filesystem::path& path);
    ~ZipWriter();

    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one complete entry; throws ZipError naming the entry on failure.
    void add_entry(const std::string& name, std::string_view bytes);

    // Writes the central directory; throws ZipError on failure.
    void close();

private:
    std::filesystem::path path_;
    void* zip_ = nullptr;  // minizip's zipFile
};

}  // namespace qel::archive
