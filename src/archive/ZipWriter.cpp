/*
 * Writes stored entries straight to the file and keeps one record for each finished entry, from
 * which the central directory is built at the end. The public add functions meet in add, which has
 * write_entry put out header and bytes and only on success appends the record and advances
 * complete_end_. Those two members thus describe the same stretch of the file, the one seal falls
 * back to. A failed entry clears open_ through end_after_failure, so the writer takes no further
 * entries.
 */
#include "archive/ZipWriter.h"

#include "ZipRecords.h"

#include <zlib.h>

#include <ctime>

namespace qel::archive {

ZipWriter::ZipWriter(const std::filesystem::path& path, WriteFunction write) : path_(path) {
    if (path.empty()) {
        throw ZipError("cannot create an archive: no file name was given");
    }
    file_ = std::make_unique<ZipFile>(path, std::move(write));
    open_ = true;
}

ZipWriter::~ZipWriter() {
    if (!open_) return;
    try {
        close();
    } catch (...) {
        // Already ended as a ZIP of the complete entries; nobody is left to tell.
    }
}

void ZipWriter::add_entry(const std::string& name, std::string_view bytes) {
    // crc32_z takes a size_t length and the size stays 64-bit here, so an oversized view reaches
    // the limit check in write_entry unshortened.
    const KnownSums known{
        static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())),
        bytes.size()};
    add(name, &known, [bytes](const EntrySink& sink) { sink(bytes); });
}

void ZipWriter::add_entry(const std::string& name, std::uint32_t crc, std::uint64_t size, const EntryFill& fill) {
    const KnownSums known{crc, size};
    add(name, &known, fill);
}

void ZipWriter::add_streamed_entry(const std::string& name, const EntryFill& fill) { add(name, nullptr, fill); }

void ZipWriter::add(const std::string& name, const KnownSums* known, const EntryFill& fill) {
    if (!open_) throw ZipError("the archive " + path_.string() + " is already closed");
    ZipEntryRecord record;
    try {
        record = write_entry(name, known, fill);
    } catch (const ZipError& error) {
        const std::string cause = end_after_failure();
        throw ZipError(error.what() + (cause.empty() ? std::string() : "; the archive is not a ZIP file: " + cause));
    } catch (const std::exception& error) {
        // The fill failed (a download, say): the failure passes on unchanged
        // unless the archive could not be ended either.
        const std::string cause = end_after_failure();
        if (!cause.empty()) throw ZipError(error.what() + ("; then the archive is not a ZIP file: " + cause));
        throw;
    } catch (...) {
        end_after_failure();
        throw;
    }
    entries_.push_back(std::move(record));
    complete_end_ = file_->position();
}

ZipEntryRecord ZipWriter::write_entry(const std::string& name, const KnownSums* known, const EntryFill& fill) {
    static const std::string too_large = "entries and archives of 4 GiB and more are not supported";
    ZipEntryRecord record;
    record.name = name;
    record.header_offset = file_->position();
    stamp_record(record, std::time(nullptr));
    // Name length and entry count go into 16-bit fields, so with 65,535 entries complete the next
    // is refused before a byte is written.
    if (name.size() > 0xFFFF || entries_.size() >= 0xFFFF) fail_entry(name, "too many entries or too long a name");
    if (known) {
        if (known->size > zip_record_limit) fail_entry(name, too_large);
        record.crc = known->crc;
        record.size = static_cast<std::uint32_t>(known->size);
    }
    // For a streamed entry the CRC and sizes are still zero here; they are overwritten once the
    // fill has returned.
    const std::string header = local_header(record);
    if (!file_->write_all(header.data(), header.size())) fail_entry(name, file_->failure_text());
    uLong crc = 0;  // the CRC-32 of no bytes
    std::uint64_t size = 0;
    fill([&](std::string_view bytes) {
        size += bytes.size();
        // position() does not yet count this piece, so the check comes before the write and covers
        // where the piece would end.
        if (size > zip_record_limit || file_->position() + bytes.size() > zip_record_limit) fail_entry(name, too_large);
        // A known CRC is already in the header as the caller gave it; only the length is compared
        // afterwards.
        if (!known) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        if (!file_->write_all(bytes.data(), bytes.size())) fail_entry(name, file_->failure_text());
    });
    if (known) {
        if (size != known->size) fail_entry(name, "its bytes changed while it was written");
        return record;
    }
    record.crc = static_cast<std::uint32_t>(crc);
    record.size = static_cast<std::uint32_t>(size);
    in_order_ = false;
    const std::string sums = local_header_sums(record);
    // The sums follow the 4-byte signature and five 16-bit fields: a header at 1000 gets its 12
    // bytes at 1014 to 1025.
    if (!file_->write_at(record.header_offset + local_header_sums_offset, sums.data(), sums.size()))
        fail_entry(name, file_->failure_text());
    return record;
}

void ZipWriter::fail_entry(const std::string& name, const std::string& cause) {
    throw ZipError("cannot write " + name + " to " + path_.string() + ": " + cause);
}

void ZipWriter::close() {
    if (!open_) return;
    // Cleared first, so that when this throws, the destructor does not try to close again.
    open_ = false;
    const std::uint64_t end = file_->position();
    const std::string directory = central_directory(entries_, end);
    const bool fits = end + directory.size() <= zip_record_limit;
    if (!fits || !file_->write_all(directory.data(), directory.size())) {
        const std::string cause = fits ? file_->failure_text() : "archives of 4 GiB and more are not supported";
        const std::string sealed = end_after_failure();
        throw ZipError("cannot finish the archive " + path_.string() + ": " + cause +
                       (sealed.empty() ? std::string() : "; the archive is not a ZIP file"));
    }
    if (!file_->close()) throw ZipError("cannot finish the archive " + path_.string() + ": " + file_->failure_text());
}

std::string ZipWriter::end_after_failure() {
    open_ = false;
    const bool sealed = seal();
    // Runs even when sealing failed, so the file is closed either way.
    const bool closed = file_->close();
    return sealed && closed ? std::string() : file_->failure_text();
}

bool ZipWriter::seal() {
    if (complete_end_ > zip_record_limit || entries_.size() > 0xFFFF) return false;
    // Drops a partial entry or directory: with complete_end_ at 5000 and the file at 7300, the new
    // directory starts at 5000. With no complete entry the file shrinks to the 22-byte end record.
    if (!file_->truncate(complete_end_)) return false;
    const std::string directory = central_directory(entries_, complete_end_);
    return file_->write_all(directory.data(), directory.size());
}

}  // namespace qel::archive
