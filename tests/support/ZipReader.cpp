/*
 * Reads an archive in two passes over the same file. In the first, libarchive supplies names,
 * times and contents; in the second, a raw walk over the local headers adds the fields stored
 * there. The second pass pairs headers with entries by position, so it needs the finished list
 * from the first, and it compares names to catch a different order.
 */
#include "ZipReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace qel::test_support {

namespace {

// Builds the value from the highest byte down, so the bytes 50 4B 03 04 give 0x04034b50. Going
// past the end throws std::out_of_range from at(), and the unsigned cast keeps bytes from 0x80 up
// from sign-extending.
std::uint32_t le(const std::string& s, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(s.at(at + i));
    return value;
}

// Walks the local headers in file order: signature, then fixed fields.
void read_local_headers(const std::filesystem::path& path, std::vector<ZipEntry>& entries) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    for (auto& entry : entries) {
        if (le(file, at, 4) != 0x04034b50) throw std::runtime_error("no local header for " + entry.name);
        entry.flags = static_cast<std::uint16_t>(le(file, at + 6, 2));
        entry.method = static_cast<std::uint16_t>(le(file, at + 8, 2));
        entry.local_crc = le(file, at + 14, 4);
        entry.local_compressed_size = le(file, at + 18, 4);
        entry.local_size = le(file, at + 22, 4);
        const auto name_length = le(file, at + 26, 2);
        const auto extra_length = le(file, at + 28, 2);
        if (file.substr(at + 30, name_length) != entry.name) throw std::runtime_error("entry order differs");
        // The next header starts after 30 fixed bytes, the name, the extra field and the data, so
        // the walk depends on the compressed size in the local header.
        at += 30 + name_length + extra_length + entry.local_compressed_size;
        // The 16 bytes are a signature, the CRC and two sizes of four bytes each.
        if (entry.flags & 0x08) at += 16;  // a data descriptor follows the data
    }
}

}  // namespace

std::vector<ZipEntry> read_zip(const std::filesystem::path& path) {
    std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        throw std::runtime_error("cannot open " + path.string() + ": " + archive_error_string(reader.get()));
    }
    std::vector<ZipEntry> entries;
    struct archive_entry* header = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &header)) == ARCHIVE_OK) {
        ZipEntry entry;
        entry.name = archive_entry_pathname(header);
        entry.mtime = archive_entry_mtime(header);
        char buffer[1 << 16];
        la_ssize_t n;
        while ((n = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) entry.bytes.append(buffer, n);
        if (n < 0) throw std::runtime_error("cannot read " + entry.name + ": " + archive_error_string(reader.get()));
        entries.push_back(std::move(entry));
    }
    // The loop also ends on an error, which only this status tells apart from the normal end.
    if (status != ARCHIVE_EOF) {
        throw std::runtime_error("bad archive " + path.string() + ": " + archive_error_string(reader.get()));
    }
    read_local_headers(path, entries);
    return entries;
}

std::uint32_t crc32_of(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace qel::test_support
