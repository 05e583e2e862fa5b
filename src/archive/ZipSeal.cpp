#include "ZipSeal.h"

#include <array>
#include <limits>
#include <string>

namespace qel::archive {
namespace {

constexpr std::size_t local_header_bytes = 30;

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::uint32_t get16(const unsigned char* at) { return at[0] | (at[1] << 8); }

// The central directory record of the entry whose local header is at `offset`.
bool append_central_record(const ZipFile& file, std::uint64_t offset, std::string& directory) {
    std::array<unsigned char, local_header_bytes> local{};
    if (!file.read_at(offset, local.data(), local.size())) return false;
    if (local[0] != 'P' || local[1] != 'K' || local[2] != 3 || local[3] != 4) return false;
    const std::uint32_t name_length = get16(&local[26]);
    std::string name(name_length, '\0');
    if (!file.read_at(offset + local_header_bytes, name.data(), name.size())) return false;
    put32(directory, 0x02014b50);
    put16(directory, 20);  // made by: version 2.0, MS-DOS attributes
    // Version needed, flags, method, time, date, CRC, sizes: as in the local header.
    directory.append(reinterpret_cast<const char*>(&local[4]), 22);
    put16(directory, name_length);
    put16(directory, 0);  // extra field
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, static_cast<std::uint32_t>(offset));
    directory += name;
    return true;
}

}  // namespace

bool seal_archive(ZipFile& file, const std::vector<std::uint64_t>& entry_offsets, std::uint64_t end) {
    if (end > std::numeric_limits<std::uint32_t>::max() || entry_offsets.size() > 0xFFFF) return false;
    if (!file.truncate(end)) return false;
    std::string directory;
    for (const std::uint64_t offset : entry_offsets) {
        if (!append_central_record(file, offset, directory)) return false;
    }
    std::string trailer;
    put32(trailer, 0x06054b50);
    put16(trailer, 0);  // this disk
    put16(trailer, 0);  // disk of the central directory
    put16(trailer, static_cast<std::uint32_t>(entry_offsets.size()));
    put16(trailer, static_cast<std::uint32_t>(entry_offsets.size()));
    put32(trailer, static_cast<std::uint32_t>(directory.size()));
    put32(trailer, static_cast<std::uint32_t>(end));
    put16(trailer, 0);  // comment
    return file.write_all(directory.data(), directory.size()) && file.write_all(trailer.data(), trailer.size());
}

}  // namespace qel::archive
