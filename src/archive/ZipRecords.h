#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace qel::archive {

// What the archive records of one stored entry: in its local header and again
// in the central directory.
struct ZipEntryRecord {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // stored: the same before and after "compression"
    std::uint16_t dos_time = 0;
    std::uint16_t dos_date = 0;
    std::uint64_t header_offset = 0;  // where its local header starts
};

// The largest size or offset the records can hold (no ZIP64 records are written).
constexpr std::uint64_t zip_record_limit = 0xFFFFFFFEu;

// Stamps the record with the local date and time of `when`, in the two-second
// steps of MS-DOS time stamps.
void stamp_record(ZipEntryRecord& record, std::time_t when);

// The local header of a stored entry with no data descriptor.
std::string local_header(const ZipEntryRecord& record);
// Where CRC and sizes sit in a local header, and their 12 bytes.
constexpr std::uint64_t local_header_sums_offset = 14;
std::string local_header_sums(const ZipEntryRecord& record);

// The central directory of `entries` followed by the end of central directory
// record, for a directory that starts at `directory_offset`.
std::string central_directory(const std::vector<ZipEntryRecord>& entries, std::uint64_t directory_offset);

}  // namespace qel::archive
