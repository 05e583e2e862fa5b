/*
 * Supplies POSIX write on one descriptor as the step write_fully_with uses for its output.
 */
#include "files/WriteFully.h"

#include <unistd.h>

namespace qel::files {

int write_fully(int fd, const void* data, std::size_t size) {
    return write_fully_with(
        data, size, [fd](const char* bytes, std::size_t left, std::size_t) { return ::write(fd, bytes, left); });
}

}  // namespace qel::files
