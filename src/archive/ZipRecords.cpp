#include "ZipRecords.h"

namespace qel::archive {
namespace {

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

constexpr std::uint32_t version_needed = 20;  // 2.0: stored entries in folders
constexpr std::uint32_t made_by = 20;  // 2.0 on MS-DOS: no Unix permissions recorded

// Version needed, flags, method, time, date, CRC and both sizes: the run the
// local header and the central record share.
void put_common(std::string& out, const ZipEntryRecord& record) {
    put16(out, version_needed);
    put16(out, 0);  // flags: sizes in the header, no data descriptor
    put16(out, 0);  // method: stored
    put16(out, record.dos_time);
    put16(out, record.dos_date);
    out += local_header_sums(record);
}

}  // namespace

void stamp_record(ZipEntryRecord& record, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const int year = local.tm_year + 1900;
    const auto years = static_cast<std::uint32_t>(year < 1980 ? 0 : year > 2107 ? 127 : year - 1980);
    record.dos_time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    record.dos_date = static_cast<std::uint16_t>((years << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

std::string local_header(const ZipEntryRecord& record) {
    std::string out;
    out.reserve(30 + record.name.size());
    put32(out, 0x04034b50);
    put_common(out, record);
    put16(out, static_cast<std::uint32_t>(record.name.size()));
    put16(out, 0);  // extra field
    out += record.name;
    return out;
}

std::string local_header_sums(const ZipEntryRecord& record) {
    std::string out;
    put32(out, record.crc);
    put32(out, record.size);
    put32(out, record.size);
    return out;
}

std::string central_directory(const std::vector<ZipEntryRecord>& entries, std::uint64_t directory_offset) {
    std::string out;
    for (const ZipEntryRecord& record : entries) {
        put32(out, 0x02014b50);
        put16(out, made_by);
        put_common(out, record);
        put16(out, static_cast<std::uint32_t>(record.name.size()));
        put16(out, 0);  // extra field
        put16(out, 0);  // comment
        put16(out, 0);  // disk number
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, static_cast<std::uint32_t>(record.header_offset));
        out += record.name;
    }
    const std::size_t directory_size = out.size();
    put32(out, 0x06054b50);
    put16(out, 0);  // this disk
    put16(out, 0);  // disk of the central directory
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory_size));
    put32(out, static_cast<std::uint32_t>(directory_offset));
    put16(out, 0);  // comment
    return out;
}

}  // namespace qel::archive
