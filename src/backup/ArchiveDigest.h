#pragma once

#include "WorkerThread.h"
#include "backup/Sha256.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace qel::backup {

// The SHA-256 and size of an archive taken from the bytes as they are written
// (the archive's WriteFunction), so that it is not read back. Large pieces are
// hashed on `helper` while they are being written, small ones at once.
class ArchiveDigest {
public:
    explicit ArchiveDigest(WorkerThread& helper) : helper_(helper) {}

    // write(2) itself, with what it wrote hashed. The archive's file writes
    // the rest of a piece written in part.
    ssize_t write(int fd, const void* data, std::size_t size);

    // Whether every byte was hashed exactly once: false after a large piece
    // was written only in part (hashed whole beside its writing), which
    // happens on regular files only when they fail or a signal comes.
    bool whole() const { return whole_; }
    std::uint64_t size() const { return size_; }
    // The digest's hexadecimal text; ends the hashing.
    std::string hex() { return digest_.hex(); }

private:
    WorkerThread& helper_;
    Sha256 digest_;
    std::uint64_t size_ = 0;
    bool whole_ = true;
};

}  // namespace qel::backup
