#pragma once

#include "archive/ZipFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::archive {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipEntryRecord;  // the archive's own record of an entry

// Takes an entry's bytes piece by piece, in order.
using EntrySink = std::function<void(std::string_view bytes)>;
// Produces an entry's bytes by handing them to the sink it is given (a
// download, say); may throw to abandon the entry.
using EntryFill = std::function<void(const EntrySink& sink)>;

// A ZIP archive written in place, entry by entry. The file is created (an
// existing one replaced) when the writer is constructed; entries are stored
// without compression, with their sizes and CRC in the local header (no data
// descriptor), each stamped with the local date and time at which it is added.
// An entry's bytes go to the file as they come, so no entry is ever held
// whole. An entry whose CRC and size are known first (bytes in memory, a
// body) gets its complete local header before its bytes; a streamed entry's
// header is completed when it ends (the file is seekable). Entries and
// archives of 4 GiB and more are refused (they would need ZIP64 records).
//
// Whatever fails, the file ends as a ZIP holding exactly the entries completed
// so far: an entry that cannot be written (a full disk, say) is cut off and
// the archive closed there at once; a failed close is ended the same way.
// Messages give errno's text ("No space left on device").
class ZipWriter {
public:
    // Throws ZipError naming the path and the cause when the file cannot be
    // created. `write` replaces write(2) for the archive's bytes.
    explicit ZipWriter(const std::filesystem::path& path, WriteFunction write = {});
    // Closes an archive still open, as a last resort: reports nothing. Callers
    // close() themselves to hear of a failure.
    ~ZipWriter();

    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one complete entry; on failure closes the archive holding the
    // entries before this one and throws ZipError naming the entry and cause.
    void add_entry(const std::string& name, std::string_view bytes);
    // The same for an entry whose CRC-32 and size are known before its bytes
    // (a body kept for several archives), which `fill` then hands over piece
    // by piece; bytes that do not match `size` are a ZipError.
    void add_entry(const std::string& name, std::uint32_t crc, std::uint64_t size, const EntryFill& fill);
    // Adds one entry whose bytes `fill` hands over piece by piece. When `fill`
    // throws, the entry is cut off, the archive closed holding the entries
    // before it, and the exception passed on (a ZipError naming both causes if
    // the archive cannot be closed).
    void add_streamed_entry(const std::string& name, const EntryFill& fill);

    // Writes the central directory and closes the file; throws ZipError with
    // the cause on failure (the archive then still holds every entry). Does
    // nothing when the archive is already closed.
    void close();

    bool is_open() const { return open_; }

    // Whether every byte went to the file once, in order, through the
    // WriteFunction: true while no local header had to be completed after its
    // entry (only streamed entries need that), so that a WriteFunction which
    // hashes what it writes has hashed the whole file.
    bool written_in_order() const { return in_order_; }

private:
    // An entry's CRC and size when they are known before its bytes are written.
    struct KnownSums {
        std::uint32_t crc;
        std::uint64_t size;
    };
    void add(const std::string& name, const KnownSums* known, const EntryFill& fill);
    ZipEntryRecord write_entry(const std::string& name, const KnownSums* known, const EntryFill& fill);
    [[noreturn]] void fail_entry(const std::string& name, const std::string& cause);
    // Cuts the file back to the end of the last complete entry and writes a
    // central directory for the complete entries, so the file is a ZIP
    // holding exactly those. False (with the file's errno kept) when the file
    // cannot be cut or written; also false for an archive beyond 4 GiB, which
    // would need ZIP64 records.
    bool seal();
    // Seals the archive and closes its file; "" or the cause.
    std::string end_after_failure();

    std::filesystem::path path_;
    std::unique_ptr<ZipFile> file_;
    bool open_ = false;
    bool in_order_ = true;
    std::vector<ZipEntryRecord> entries_;  // the complete entries
    std::uint64_t complete_end_ = 0;  // the file's end after the last complete entry
};

}  // namespace qel::archive
