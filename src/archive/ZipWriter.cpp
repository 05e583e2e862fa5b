/*
 * Writes entries through minizip into a ZipFile and keeps the archive recoverable at each entry
 * boundary. An entry is opened, filled and closed by minizip, and only then are its start and end
 * recorded. When any of this throws, minizip's state is freed with its output cut off, and the
 * file is sealed from the recorded offsets and closed. A null zip_ means that the archive has
 * ended: adding then throws, and closing does nothing.
 */
#include "archive/ZipWriter.h"

#include "archive/MediaBody.h"
#include "ZipSeal.h"

#include <minizip/zip.h>

#include <algorithm>
#include <ctime>

namespace qel::archive {

namespace {

zip_fileinfo stamped_now() {
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // std::tm counts years from 1900, so 124 becomes 2024; months start at 0 in both structures.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& path, WriteFunction write) : path_(path) {
    if (path.empty()) {
        throw ZipError("cannot create an archive: no file name was given");
    }
    file_ = std::make_unique<ZipFile>(path, std::move(write));
    zlib_filefunc64_def functions{};
    file_->fill_functions(&functions);
    zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip_ == nullptr) {
        throw ZipError("cannot create the archive " + path.string());
    }
}

ZipWriter::~ZipWriter() {
    if (zip_ == nullptr) return;
    try {
        close();
    } catch (...) {
        // Already ended as a ZIP of the complete entries; nobody is left to tell.
    }
}

void ZipWriter::add_entry(const std::string& name, std::string_view bytes) {
    // The largest 32-bit value is ZIP64's marker in a size field, so an entry of that size or more
    // needs ZIP64 fields from the start.
    add(name, bytes.size() >= 0xffffffffu, [bytes](const EntrySink& sink) { sink(bytes); });
}

void ZipWriter::add_entry(const std::string& name, const MediaBody& body) {
    add(name, body.size() >= 0xffffffffu, [&body](const EntrySink& sink) { body.read(sink); });
}

// The size is unknown before the fill runs, so the entry is opened without ZIP64.
void ZipWriter::add_streamed_entry(const std::string& name, const EntryFill& fill) { add(name, false, fill); }

void ZipWriter::add(const std::string& name, bool zip64, const EntryFill& fill) {
    if (zip_ == nullptr) throw ZipError("the archive " + path_.string() + " is already closed");
    // Taken before minizip writes anything, this is where the entry's local header begins, as
    // sealing requires.
    const std::uint64_t start = file_->position();
    try {
        write_entry(name, zip64, fill);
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
        // An exception of unknown type has no text to extend, so it passes on even when sealing
        // fails.
        end_after_failure();
        throw;
    }
    // Reached only by complete entries. A first entry "a.txt" of 100 bytes records start 0 and end
    // 135: a header of 30, a name of 5 and the data.
    entry_offsets_.push_back(start);
    complete_end_ = file_->position();
}

void ZipWriter::write_entry(const std::string& name, bool zip64, const EntryFill& fill) {
    auto* zip = static_cast<zipFile>(zip_);
    // The write callback reports success even when the disk is full, so ZIP_OK alone proves
    // nothing; each minizip call below is followed by a check of failed().
    const zip_fileinfo info = stamped_now();
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0 /* stored */, 0,
                              zip64 ? 1 : 0) != ZIP_OK ||
        file_->failed())
        fail_entry(name);
    fill([&](std::string_view bytes) {
        while (!bytes.empty()) {  // minizip takes an unsigned count per call
            const auto piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 20));
            if (zipWriteInFileInZip(zip, bytes.data(), piece) != ZIP_OK || file_->failed()) fail_entry(name);
            bytes.remove_prefix(piece);
        }
    });
    // minizip goes back to the local header and writes the CRC and sizes there.
    if (zipCloseFileInZip(zip) != ZIP_OK || file_->failed()) fail_entry(name);
}

void ZipWriter::fail_entry(const std::string& name) {
    throw ZipError("cannot write " + name + " to " + path_.string() + ": " + file_->failure_text());
}

void ZipWriter::close() {
    if (zip_ == nullptr) return;
    const int status = zipClose(static_cast<zipFile>(zip_), nullptr);
    // zipClose frees the state whatever it returns, so the pointer must be gone before
    // end_after_failure looks at it.
    zip_ = nullptr;
    if (status != ZIP_OK || file_->failed()) {
        // Read before sealing, which could note an error of its own when minizip failed without
        // one.
        const std::string cause = file_->failure_text();
        const std::string sealed = end_after_failure();
        throw ZipError("cannot finish the archive " + path_.string() + ": " + cause +
                       (sealed.empty() ? std::string() : "; the archive is not a ZIP file"));
    }
    // Some file systems report a failed write only when the file is closed.
    if (!file_->close()) throw ZipError("cannot finish the archive " + path_.string() + ": " + file_->failure_text());
}

std::string ZipWriter::end_after_failure() {
    if (zip_ != nullptr) {
        // Without this, zipClose would write its own central directory after the broken entry.
        file_->detach_from_minizip();
        zipClose(static_cast<zipFile>(zip_), nullptr);  // frees its state; writes nothing now
        zip_ = nullptr;
    }
    // Cutting first may also free the room that the directory needs on a full disk. The descriptor
    // must still be open here, and it is closed even when sealing fails.
    const bool sealed = seal_archive(*file_, entry_offsets_, complete_end_);
    const bool closed = file_->close();
    return sealed && closed ? std::string() : file_->failure_text();
}

}  // namespace qel::archive
