#include "archive/ZipReader.h"

#include "archive/ZipWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace qel::archive {
namespace {

constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::size_t end_record_size = 22;
constexpr std::size_t central_record_size = 46;
constexpr std::size_t local_header_size = 30;
constexpr std::size_t max_comment = 0xFFFF;

std::uint32_t get16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t get32(const std::string& bytes, std::size_t at) { return get16(bytes, at) | get16(bytes, at + 2) << 16; }

// Where the end record starts in `tail` (the file's last bytes): the last
// signature whose comment length reaches exactly to the end.
std::size_t find_end_record(const std::string& tail) {
    for (std::size_t at = tail.size() - end_record_size + 1; at-- > 0;) {
        if (get32(tail, at) == end_signature && at + end_record_size + get16(tail, at + 20) == tail.size()) return at;
    }
    return std::string::npos;
}

}  // namespace

ZipReader::ZipReader(const std::filesystem::path& path) : name_(path.string()) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(std::string("cannot open the file: ") + std::strerror(errno));
    try {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) fail(std::string("cannot read the file's status: ") + std::strerror(errno));
        if (!S_ISREG(status.st_mode)) fail("not a regular file");
        file_size_ = static_cast<std::uint64_t>(status.st_size);
        read_directory();
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

ZipReader::~ZipReader() {
    if (fd_ >= 0) ::close(fd_);
}

void ZipReader::fail(const std::string& reason) const { throw ZipError(name_ + ": " + reason); }

std::string ZipReader::read_at(std::uint64_t offset, std::size_t size, const std::string& what) const {
    if (offset > file_size_ || size > file_size_ - offset) fail(what + " reaches past the end of the file");
    std::string bytes(size, '\0');
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read " + what + ": " + std::strerror(errno));
        if (got == 0) fail(what + " is cut off");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void ZipReader::read_directory() {
    if (file_size_ < end_record_size) fail("not a ZIP archive (too short)");
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(file_size_, end_record_size + max_comment));
    const std::string tail = read_at(file_size_ - tail_size, tail_size, "the end record");
    const std::size_t end_at = find_end_record(tail);
    if (end_at == std::string::npos) fail("not a ZIP archive (no end of central directory record)");
    if (get16(tail, end_at + 4) != 0 || get16(tail, end_at + 6) != 0) fail("an archive split over disks");
    const std::uint32_t count = get16(tail, end_at + 10);
    const std::uint32_t directory_size = get32(tail, end_at + 12);
    const std::uint32_t directory_offset = get32(tail, end_at + 16);
    if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF)
        fail("a ZIP64 archive, which is not read");
    const std::string directory = read_at(directory_offset, directory_size, "the central directory");
    std::size_t at = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (directory.size() - at < central_record_size || get32(directory, at) != central_signature)
            fail("the central directory is damaged at entry " + std::to_string(index + 1));
        const std::size_t name_length = get16(directory, at + 28);
        const std::size_t skipped = name_length + get16(directory, at + 30) + get16(directory, at + 32);
        if (directory.size() - at - central_record_size < skipped)
            fail("the central directory is damaged at entry " + std::to_string(index + 1));
        ZipEntryInfo entry;
        entry.name = directory.substr(at + central_record_size, name_length);
        if ((get16(directory, at + 8) & 1) != 0) fail(entry.name + ": an encrypted entry");
        if (get16(directory, at + 10) != 0) fail(entry.name + ": a compressed entry (only stored ones are read)");
        entry.crc = get32(directory, at + 16);
        entry.size = get32(directory, at + 24);
        if (get32(directory, at + 20) != entry.size) fail(entry.name + ": stored sizes that differ");
        entry.header_offset = get32(directory, at + 42);
        entries_.push_back(std::move(entry));
        at += central_record_size + skipped;
    }
}

bool ZipReader::has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const ZipEntryInfo& entry) { return entry.name == name; });
}

std::string ZipReader::read(const std::string& name) const {
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ZipEntryInfo& candidate) { return candidate.name == name; });
    if (entry == entries_.end()) fail("no entry " + name);
    const std::string header = read_at(entry->header_offset, local_header_size, name + "'s local header");
    if (get32(header, 0) != local_signature || get16(header, 8) != 0 || get32(header, 14) != entry->crc ||
        get32(header, 22) != entry->size || get32(header, 18) != entry->size)
        fail(name + ": the local header does not match the central directory");
    const std::uint64_t data_at = entry->header_offset + local_header_size + get16(header, 26) + get16(header, 28);
    std::string bytes = read_at(data_at, entry->size, name);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece =
            static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, std::numeric_limits<uInt>::max()));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), piece);
        done += piece;
    }
    if (static_cast<std::uint32_t>(crc) != entry->crc) fail(name + ": the data does not match its CRC-32");
    return bytes;
}

}  // namespace qel::archive
