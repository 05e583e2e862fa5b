#include "transfer/MediaBody.h"

#include "files/FileError.h"
#include "files/WriteFully.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace qel::transfer {
namespace {

// Writes to the temporary file go out in blocks of this size (a download
// arrives in pieces of a few KiB), and reads come back in pieces of it.
constexpr std::size_t block_bytes = std::size_t{1} << 20;

// An unnamed file in `folder`; where the file system cannot make one, a named
// file removed at once. -1 with errno set when neither works.
int open_unnamed_file(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    std::string pattern = (folder / "qel-media-XXXXXX").string();
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(pattern.c_str());
    return named;
}

}  // namespace

MediaBody::MediaBody(std::size_t memory_limit, std::filesystem::path folder)
    : memory_limit_(memory_limit), folder_(std::move(folder)) {}

MediaBody::~MediaBody() {
    if (fd_ >= 0) ::close(fd_);
}

MediaBody::MediaBody(MediaBody&& other) noexcept
    : memory_limit_(other.memory_limit_),
      folder_(std::move(other.folder_)),
      bytes_(std::move(other.bytes_)),
      fd_(std::exchange(other.fd_, -1)),
      in_file_(std::exchange(other.in_file_, 0)),
      size_(std::exchange(other.size_, 0)),
      crc_(std::exchange(other.crc_, 0)) {}

MediaBody& MediaBody::operator=(MediaBody&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        memory_limit_ = other.memory_limit_;
        folder_ = std::move(other.folder_);
        bytes_ = std::move(other.bytes_);
        fd_ = std::exchange(other.fd_, -1);
        in_file_ = std::exchange(other.in_file_, 0);
        size_ = std::exchange(other.size_, 0);
        crc_ = std::exchange(other.crc_, 0);
    }
    return *this;
}

void MediaBody::append(std::string_view bytes) {
    if (fd_ < 0 && bytes_.size() + bytes.size() > memory_limit_) move_to_file();
    bytes_.append(bytes);
    size_ += bytes.size();
    crc_ = static_cast<std::uint32_t>(crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    if (fd_ >= 0 && bytes_.size() >= block_bytes) flush_pending();
}

void MediaBody::clear() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_file_ = 0;
    size_ = 0;
    crc_ = 0;
    bytes_.clear();
}

void MediaBody::move_to_file() {
    if (folder_.empty()) folder_ = std::filesystem::temp_directory_path();
    fd_ = open_unnamed_file(folder_);
    if (fd_ < 0) fail("create", errno);
    flush_pending();
    std::string().swap(bytes_);  // the memory of the bytes now in the file goes back
    bytes_.reserve(block_bytes);
}

void MediaBody::flush_pending() {
    const int error = files::write_fully(fd_, bytes_.data(), bytes_.size());
    if (error != 0) fail("write", error);
    in_file_ += bytes_.size();
    bytes_.clear();
}

void MediaBody::read(const archive::EntrySink& piece) const {
    if (fd_ >= 0) {
        const auto buffer = std::make_unique<char[]>(block_bytes);
        for (std::uint64_t offset = 0; offset < in_file_;) {
            const std::size_t wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(block_bytes, in_file_ - offset));
            const ssize_t got = ::pread(fd_, buffer.get(), wanted, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) fail("read", got < 0 ? errno : EIO);
            piece(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
            offset += static_cast<std::uint64_t>(got);
        }
    }
    for (std::size_t offset = 0; offset < bytes_.size(); offset += block_bytes)
        piece(std::string_view(bytes_).substr(offset, block_bytes));
}

void MediaBody::fail(const char* what, int error) const {
    throw files::FileError(
        folder_.string(), std::string("cannot ") + what + " the temporary file of a download: " + std::strerror(error));
}

void add_body_entry(archive::ZipWriter& zip, const std::string& name, const MediaBody& body) {
    zip.add_entry(name, body.crc32(), body.size(), [&body](const archive::EntrySink& sink) { body.read(sink); });
}

}  // namespace qel::transfer
