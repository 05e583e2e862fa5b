#include "files/FileReading.h"

#include "files/FileError.h"

#include <algorithm>
#include <new>

namespace qel::files {

std::string read_file_bytes(const std::filesystem::path& path) {
    RegularFile file(path);
    try {
        // Read straight into the string; the byte beyond the size at opening
        // lets the read that finds the end (or a grown file) land in place.
        std::string bytes(file.size_at_open() + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) bytes.resize(std::min(bytes.size() * 2, max_file_bytes + 1));
            const std::size_t n = file.read_some(bytes.data() + filled, bytes.size() - filled);
            if (n == 0) break;
            filled += n;
        }
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        throw FileError(file.name(), "not enough memory to read the file");
    }
}

}  // namespace qel::files
