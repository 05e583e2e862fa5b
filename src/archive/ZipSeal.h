#pragma once

#include "ZipRecords.h"
#include "archive/ZipFile.h"

#include <cstdint>
#include <vector>

namespace qel::archive {

// Ends an archive whose writing failed: cuts the file back to `end`, the end
// of the last complete entry, and writes a central directory for `entries`,
// so the file is a ZIP holding exactly those. False (with the file's errno
// kept) when the file cannot be cut or written; also false for an archive
// beyond 4 GiB, which would need ZIP64 records.
bool seal_archive(ZipFile& file, const std::vector<ZipEntryRecord>& entries, std::uint64_t end);

}  // namespace qel::archive
