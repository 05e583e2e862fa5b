#pragma once

// Reads ZIP archives back for tests with an independent reader (libarchive for
// the contents) plus a walk over the local file headers (for what libarchive
// does not show: method, flags, the sizes and CRC written in the local header).

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::test_support {

struct ZipEntry {
    std::string name;
    std::string bytes;  // contents as libarchive reads them
    std::time_t mtime = 0;  // as libarchive reads it (local time)
    // From the local file header:
    std::uint16_t method = 0xffff;
    std::uint16_t flags = 0xffff;
    std::uint32_t local_crc = 0;
    std::uint32_t local_compressed_size = 0;
    std::uint32_t local_size = 0;
};

// Throws std::runtime_error when the archive cannot be read.
std::vector<ZipEntry> read_zip(const std::filesystem::path& path);

std::uint32_t crc32_of(const std::string& bytes);

}  // namespace qel::test_support
