#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::archive {

// An entry as the central directory records it.
struct ZipEntryInfo {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint64_t header_offset = 0;  // where its local header starts
};

// Reads back archives of stored entries, as ZipWriter writes them: the end
// record and the central directory when opened, an entry's bytes on demand
// (the file stays open; nothing else is held in memory). Compressed or
// encrypted entries, ZIP64 records and archives split over disks are refused:
// none of them comes from ZipWriter. Every failure is a ZipError (ZipWriter.h)
// naming the file, and the entry where one applies.
class ZipReader {
public:
    explicit ZipReader(const std::filesystem::path& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In the order of the central directory.
    const std::vector<ZipEntryInfo>& entries() const { return entries_; }
    bool has(const std::string& name) const;
    // The entry's bytes, its local header checked against the central
    // directory and its CRC-32 verified.
    std::string read(const std::string& name) const;

private:
    std::string read_at(std::uint64_t offset, std::size_t size, const std::string& what) const;
    [[noreturn]] void fail(const std::string& reason) const;
    void read_directory();

    std::string name_;
    int fd_ = -1;
    std::uint64_t file_size_ = 0;
    std::vector<ZipEntryInfo> entries_;
};

}  // namespace qel::archive
