#pragma once

#include "archive/ZipWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qel::archive {

// One entry as the central directory lists it.
struct ZipReaderEntry {
    std::string name;
    std::uint16_t method = 0;  // 0: stored
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t size = 0;
    std::uint64_t header_offset = 0;  // where its local header starts
};

// Reads back archives of stored entries, as ZipWriter writes them: the
// central directory when opened, an entry's bytes on request, checked against
// the recorded size and CRC-32. Compressed entries, ZIP64 records and archives
// split over several disks are refused (ZipWriter writes none of them).
// Every failure is a ZipError naming the archive (and the entry) and the cause.
class ZipReader {
public:
    explicit ZipReader(const std::filesystem::path& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<ZipReaderEntry>& entries() const { return entries_; }
    // The entry of that name, or null.
    const ZipReaderEntry* find(std::string_view name) const;

    // Hands the entry's bytes to `sink` piece by piece, then checks their CRC-32;
    // an entry that is missing, compressed, cut off or whose bytes do not match
    // its CRC is a ZipError (after the sink has had what was read).
    void read_entry(std::string_view name, const EntrySink& sink) const;
    // The entry's bytes whole, with the same checks.
    std::string read_entry(std::string_view name) const;

private:
    [[noreturn]] void fail(const std::string& cause) const;
    void read_at(std::uint64_t offset, char* buffer, std::size_t size) const;
    void read_directory();

    std::string path_;
    int fd_ = -1;
    std::uint64_t file_size_ = 0;
    std::vector<ZipReaderEntry> entries_;
};

// Whether `path` is a regular file that starts as a ZIP archive does: with a
// first entry's local header, or the end record of an archive without
// entries. Anything else (a FIFO, a device, a text) is not read beyond that.
bool is_zip_file(const std::filesystem::path& path);

}  // namespace qel::archive
