#include "ArchiveDigest.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace qel::backup {
namespace {

// Below this, handing the piece to the helper costs more than hashing it here.
constexpr std::size_t parallel_bytes = std::size_t{256} << 10;

}  // namespace

ssize_t ArchiveDigest::write(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    if (size < parallel_bytes) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0) digest_.update(std::string_view(bytes, static_cast<std::size_t>(written)));
        if (written >= 0) size_ += static_cast<std::uint64_t>(written);
        return written;
    }
    helper_.start([this, bytes, size] { digest_.update(std::string_view(bytes, size)); });
    const ssize_t written = ::write(fd, bytes, size);
    const int error = errno;
    helper_.wait();
    if (written >= 0) size_ += static_cast<std::uint64_t>(written);
    // The whole piece was hashed: a part of it written is a digest of other bytes.
    if (written != static_cast<ssize_t>(size)) whole_ = false;
    errno = error;
    return written;
}

}  // namespace qel::backup
