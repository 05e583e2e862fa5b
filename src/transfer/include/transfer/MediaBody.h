#pragma once

#include "archive/ZipWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qel::transfer {

// The bytes of a file meant for one archive entry or several (a song's music,
// downloaded once and written into the archive of every edit of that song),
// collected piece by piece: in memory up to a limit, beyond it in an unnamed
// temporary file, so that memory does not grow with the file. The temporary
// file has no name from the start and vanishes with the body or the process,
// however it ends.
class MediaBody {
public:
    static constexpr std::size_t default_memory_limit = std::size_t{4} << 20;

    // `folder` holds the temporary file (the system's temporary folder when empty).
    explicit MediaBody(std::size_t memory_limit = default_memory_limit, std::filesystem::path folder = {});
    ~MediaBody();
    MediaBody(MediaBody&& other) noexcept;
    MediaBody& operator=(MediaBody&& other) noexcept;
    MediaBody(const MediaBody&) = delete;
    MediaBody& operator=(const MediaBody&) = delete;

    // Adds `bytes` at the end. Throws files::FileError naming the folder and
    // errno's text when the temporary file cannot be created or written.
    void append(std::string_view bytes);

    // Empties the body for another download. The memory it holds for bytes
    // stays, so that a body used song after song does not grow anew each time;
    // a temporary file goes.
    void clear();

    std::uint64_t size() const { return size_; }
    // The CRC-32 of the bytes so far, as a ZIP entry records it: kept as they
    // come, so that every archive the body goes into takes it as it is.
    std::uint32_t crc32() const { return crc_; }
    bool in_file() const { return fd_ >= 0; }

    // Hands all the bytes, in order, to `piece` in pieces of at most 1 MiB.
    // Throws files::FileError when the temporary file cannot be read.
    void read(const archive::EntrySink& piece) const;

private:
    void move_to_file();
    void flush_pending();
    [[noreturn]] void fail(const char* what, int error) const;

    std::size_t memory_limit_;
    std::filesystem::path folder_;
    std::string bytes_;  // all of them in memory; once in a file, those not yet written to it
    int fd_ = -1;
    std::uint64_t in_file_ = 0;  // bytes written to the temporary file
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
};

// Adds the body's bytes to `zip` as the entry `name`; its CRC and size are
// known first, so the entry's header is complete before its bytes.
void add_body_entry(archive::ZipWriter& zip, const std::string& name, const MediaBody& body);

}  // namespace qel::transfer
