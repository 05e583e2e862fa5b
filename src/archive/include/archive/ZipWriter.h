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

class MediaBody;

// Takes an entry's bytes piece by piece, in order.
using EntrySink = std::function<void(std::string_view bytes)>;
// Produces an entry's bytes by handing them to the sink it is given (a
// download, say); may throw to abandon the entry.
using EntryFill = std::function<void(const EntrySink& sink)>;

// A ZIP archive written in place, entry by entry. The file is created (an
// existing one replaced) when the writer is constructed; entries are stored
// without compression, with their sizes and CRC in the local header (no data
// descriptor), each stamped with the local date and time at which it is added.
// An entry's bytes go to the file as they come; its local header is completed
// when it ends (the file is seekable), so no entry is ever held whole.
//
// Whatever fails, the file ends as a ZIP holding exactly the entries completed
// so far: an entry that cannot be written (a full disk, say) is cut off and
// the archive closed there at once; a failed close is ended the same way.
// Messages give errno's text ("No space left on device").
class ZipWriter {
public:
    // Throws ZipError naming the path and the cause when the file cannot be
    // created. `write` replaces write(2) for the archive's bytes (tests).
    explicit ZipWriter(const std::filesystem::path& path, WriteFunction write = {});
    // Closes an archive still open, as a last resort: reports nothing. Callers
    // close() themselves to hear of a failure.
    ~ZipWriter();

    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one complete entry; on failure closes the archive holding the
    // entries before this one and throws ZipError naming the entry and cause.
    void add_entry(const std::string& name, std::string_view bytes);
    // The same with the bytes of a body (read from its temporary file when it has one).
    void add_entry(const std::string& name, const MediaBody& body);
    // Adds one entry whose bytes `fill` hands over piece by piece; entries of
    // 4 GiB and more are not supported. When `fill` throws, the entry is cut
    // off, the archive closed holding the entries before it, and the exception
    // passed on (a ZipError naming both causes if the archive cannot be closed).
    void add_streamed_entry(const std::string& name, const EntryFill& fill);

    // Writes the central directory and closes the file; throws ZipError with
    // the cause on failure (the archive then still holds every entry). Does
    // nothing when the archive is already closed.
    void close();

    bool is_open() const { return zip_ != nullptr; }

private:
    void add(const std::string& name, bool zip64, const EntryFill& fill);
    void write_entry(const std::string& name, bool zip64, const EntryFill& fill);
    [[noreturn]] void fail_entry(const std::string& name);
    // Frees minizip's state without writing, cuts the file back to the last
    // complete entry and writes its central directory; "" or the cause.
    std::string end_after_failure();

    std::filesystem::path path_;
    std::unique_ptr<ZipFile> file_;
    void* zip_ = nullptr;  // minizip's zipFile
    std::vector<std::uint64_t> entry_offsets_;  // local headers of the complete entries
    std::uint64_t complete_end_ = 0;  // the file's end after the last complete entry
};

}  // namespace qel::archive
