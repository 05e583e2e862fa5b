/*
 * Cuts a ZIP back to its last complete entry and appends the directory there, checking the limits
 * before touching the file.
 */
#include "ZipSeal.h"

namespace qel::archive {

bool seal_archive(ZipFile& file, const std::vector<ZipEntryRecord>& entries, std::uint64_t end) {
    if (end > zip_record_limit || entries.size() > 0xFFFF) return false;
    if (!file.truncate(end)) return false;
    const std::string directory = central_directory(entries, end);
    return file.write_all(directory.data(), directory.size());
}

}  // namespace qel::archive
