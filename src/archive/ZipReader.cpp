/*
 * Loads the whole central directory when the archive is opened, then serves entries by name from
 * the list it built. All reads after opening go through read_at at explicit offsets, so no file
 * position is shared between calls. Content is streamed in pieces to a sink, and the string form
 * of read_entry is built on that. Every problem found on the way ends in fail, which throws
 * ZipError with the archive's path.
 */
#include "archive/ZipReader.h"

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace qel::archive {

namespace {

// Signatures as get32 reads them, lowest byte first: the file bytes 50 4B 03 04 give 0x04034b50.
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::size_t end_record_size = 22;
constexpr std::size_t central_record_size = 46;
constexpr std::size_t local_header_size = 30;
// The comment's length is a 16-bit field, which bounds how far back the end record can lie.
constexpr std::size_t max_comment = 0xFFFF;

std::uint32_t get16(const char* bytes) {
    // Through unsigned char, so bytes from 0x80 up are not sign-extended. The bytes 34 12 give
    // 0x1234.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0] | (b[1] << 8));
}

std::uint32_t get32(const char* bytes) { return get16(bytes) | (get16(bytes + 2) << 16); }

}  // namespace

ZipReader::ZipReader(const std::filesystem::path& path) : path_(path.string()) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        fail(std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        fail("not a regular file");
    }
    file_size_ = static_cast<std::uint64_t>(status.st_size);
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    try {
        read_directory();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

ZipReader::~ZipReader() {
    if (fd_ >= 0) ::close(fd_);
}

void ZipReader::fail(const std::string& cause) const {
    throw ZipError("cannot read the archive " + path_ + ": " + cause);
}

void ZipReader::read_at(std::uint64_t offset, char* buffer, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(std::strerror(errno));
        // End of file before the requested size is an error: callers get a full buffer or an
        // exception.
        if (got == 0) fail("the file ends early");
        done += static_cast<std::size_t>(got);
    }
}

// The end record sits at the end, after a comment of up to 64 KiB; the last
// signature in that tail whose comment length reaches exactly to the end is it.
void ZipReader::read_directory() {
    if (file_size_ < end_record_size) fail("not a ZIP archive (too short)");
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(file_size_, end_record_size + max_comment));
    std::string tail(tail_size, '\0');
    const std::uint64_t tail_start = file_size_ - tail_size;
    read_at(tail_start, tail.data(), tail.size());
    // One past the last possible start, because the loop condition decrements before the body
    // runs. A 100-byte file without a comment starts at 79 and tries 78 first, which is 100 - 22.
    std::size_t at = tail_size - end_record_size + 1;
    const char* end = nullptr;
    while (at-- > 0) {
        const char* record = tail.data() + at;
        // The length test rejects signature bytes that merely occur inside the comment or the
        // entry data.
        if (get32(record) == end_signature && at + end_record_size + get16(record + 20) == tail_size) {
            end = record;
            break;
        }
    }
    if (!end) fail("not a ZIP archive (no end of central directory)");
    const std::uint32_t entry_count = get16(end + 10);
    const std::uint32_t directory_size = get32(end + 12);
    const std::uint32_t directory_offset = get32(end + 16);
    if (get16(end + 4) != 0 || get16(end + 6) != 0 || get16(end + 8) != entry_count) {
        fail("archives split over several disks are not read");
    }
    // These are the marker values that send a reader to the ZIP64 records, so an archive with
    // exactly 65535 entries is refused too.
    if (entry_count == 0xFFFF || directory_offset == 0xFFFFFFFFu) fail("ZIP64 archives are not read");
    // Added in 64 bits so the sum cannot wrap. The directory must end at or before the end record,
    // which also keeps the allocation below within the file's size.
    if (std::uint64_t{directory_offset} + directory_size > tail_start + at) fail("the central directory is cut off");

    std::string directory(directory_size, '\0');
    read_at(directory_offset, directory.data(), directory.size());
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < entry_count; ++i) {
        if (pos + central_record_size > directory.size() || get32(directory.data() + pos) != central_signature) {
            fail("the central directory is damaged");
        }
        const char* record = directory.data() + pos;
        const std::size_t name_size = get16(record + 28);
        // Name, extra field and comment follow the fixed part; their total length leads to the
        // next record.
        const std::size_t variable = name_size + get16(record + 30) + get16(record + 32);
        if (pos + central_record_size + variable > directory.size()) fail("the central directory is damaged");
        ZipReaderEntry entry;
        entry.method = static_cast<std::uint16_t>(get16(record + 10));
        entry.crc = get32(record + 16);
        entry.compressed_size = get32(record + 20);
        entry.size = get32(record + 24);
        entry.header_offset = get32(record + 42);
        entry.name.assign(record + central_record_size, name_size);
        entries_.push_back(std::move(entry));
        pos += central_record_size + variable;
    }
}

const ZipReaderEntry* ZipReader::find(std::string_view name) const {
    // With duplicate names the first in directory order wins. The pointer refers into entries_.
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const ZipReaderEntry& e) { return e.name == name; });
    return found == entries_.end() ? nullptr : &*found;
}

// The sink receives pieces before the checksum is known, so a caller must discard what it got if
// this throws. An empty entry never calls the sink.
void ZipReader::read_entry(std::string_view name, const EntrySink& sink) const {
    const std::string quoted = "entry " + std::string(name);
    const ZipReaderEntry* entry = find(name);
    if (!entry) fail("no " + quoted);
    if (entry->method != 0) fail(quoted + " is compressed (only stored entries are read)");
    if (entry->compressed_size != entry->size) fail(quoted + " is damaged (its two sizes differ)");

    std::array<char, local_header_size> header{};
    read_at(entry->header_offset, header.data(), header.size());
    if (get32(header.data()) != local_signature) fail(quoted + " has no local header");
    // The local header's own name and extra lengths are used, since its extra field may differ
    // from the directory's. A header at 100 with an 8-byte name and no extra field puts the data
    // at 138.
    const std::uint64_t start =
        entry->header_offset + local_header_size + get16(header.data() + 26) + get16(header.data() + 28);
    if (start + entry->size > file_size_) fail(quoted + " is cut off");

    std::array<char, 1 << 16> buffer{};
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t done = 0;
    while (done < entry->size) {
        // An entry of 150000 bytes arrives as 65536, 65536 and 18928.
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), entry->size - done));
        read_at(start + done, buffer.data(), piece);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(piece));
        sink(std::string_view(buffer.data(), piece));
        done += piece;
    }
    if (static_cast<std::uint32_t>(crc) != entry->crc) fail(quoted + " is damaged (its CRC-32 does not match)");
}

std::string ZipReader::read_entry(std::string_view name) const {
    std::string bytes;
    // Capped by the file's size, so a false size in the directory cannot ask for a huge
    // allocation. A missing name is left for the call below to report.
    if (const ZipReaderEntry* entry = find(name)) bytes.reserve(std::min<std::uint64_t>(entry->size, file_size_));
    read_entry(name, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

bool is_zip_file(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    char start[4] = {};
    if (!std::ifstream(path, std::ios::binary).read(start, sizeof start)) return false;
    const std::string_view signature(start, sizeof start);
    // An archive without entries begins directly with its end record, hence the second signature.
    // Only the start is looked at, so an archive with other data in front answers false here.
    return signature == std::string_view("PK\x03\x04", 4) || signature == std::string_view("PK\x05\x06", 4);
}

}  // namespace qel::archive
