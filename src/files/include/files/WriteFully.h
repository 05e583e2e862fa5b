#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace qel::files {

// Hands `size` bytes to `write_some` until it has taken them all, going on
// after a partial write or an interrupted one (EINTR). `write_some(bytes,
// left, done)` has write(2)'s contract: it is given the `left` bytes from
// `bytes`, the `done` before them already taken, and returns how many it took
// or -1 with errno set. Returns 0, or the errno of the failure (ENOSPC for a
// write that took nothing).
template <typename WriteSome>
int write_fully_with(const void* data, std::size_t size, WriteSome&& write_some) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = write_some(bytes + done, size - done, done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Writes all of `size` bytes to `fd` with write(2): 0, or the errno of the failure.
int write_fully(int fd, const void* data, std::size_t size);

}  // namespace qel::files
