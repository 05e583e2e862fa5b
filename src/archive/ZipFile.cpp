#include "archive/ZipFile.h"

#include "archive/ZipWriter.h"

#include <minizip/ioapi.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qel::archive {
namespace {

ZipFile& file_of(voidpf stream) { return *static_cast<ZipFile*>(stream); }

voidpf open_file(voidpf opaque, const void*, int) { return opaque; }

uLong read_file(voidpf, voidpf, void*, uLong) { return 0; }  // an archive being created is never read

uLong write_file(voidpf, voidpf stream, const void* data, uLong size) {
    ZipFile& file = file_of(stream);
    // After the first failure minizip is told every write succeeded, so that
    // it keeps its state whole (a failed header write would leak part of it)
    // and frees all of it at zipClose; ZipWriter asks the file whether it failed.
    if (!file.detached() && !file.write_all(data, size)) file.detach_from_minizip();
    return size;
}

ZPOS64_T tell_file(voidpf, voidpf stream) { return file_of(stream).position(); }

long seek_file(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    ZipFile& file = file_of(stream);
    if (file.detached()) return 0;
    const int whence = origin == ZLIB_FILEFUNC_SEEK_SET   ? SEEK_SET
                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                                                          : SEEK_END;
    return file.seek(static_cast<std::int64_t>(offset), whence) ? 0 : -1;
}

int close_file(voidpf, voidpf) { return 0; }  // the descriptor is closed by ZipWriter, which checks the result

int error_file(voidpf, voidpf) { return 0; }

}  // namespace

ZipFile::ZipFile(const std::filesystem::path& path, WriteFunction write) : write_(std::move(write)) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw ZipError("cannot create the archive " + path.string() + ": " + std::strerror(errno));
    // Emptied only when it has bytes: on ext4 truncating a file to nothing
    // (O_TRUNC included, even of an empty file) makes its close start writing
    // the file out at once, which a backup's fresh archives do not need.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        ::close(fd_);
        throw ZipError("cannot create the archive " + path.string() + ": " + std::strerror(error));
    }
    if (!write_) write_ = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
}

ZipFile::~ZipFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ZipFile::fill_functions(void* def) {
    auto* functions = static_cast<zlib_filefunc64_def*>(def);
    *functions = zlib_filefunc64_def{&open_file, &read_file,  &write_file, &tell_file,
                                     &seek_file, &close_file, &error_file, this};
}

bool ZipFile::write_all(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write_(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            note_errno(written < 0 ? errno : ENOSPC);  // a write of 0 bytes: the file takes no more
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::uint64_t ZipFile::position() const {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

bool ZipFile::seek(std::int64_t offset, int whence) {
    if (::lseek(fd_, static_cast<off_t>(offset), whence) >= 0) return true;
    note_errno(errno);
    return false;
}

bool ZipFile::truncate(std::uint64_t length) {
    if (::ftruncate(fd_, static_cast<off_t>(length)) == 0) return seek(static_cast<std::int64_t>(length), SEEK_SET);
    note_errno(errno);
    return false;
}

bool ZipFile::read_at(std::uint64_t offset, void* data, std::size_t size) const {
    return ::pread(fd_, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool ZipFile::close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd < 0 || ::close(fd) == 0) return true;
    note_errno(errno);
    return false;
}

std::string ZipFile::failure_text() const {
    return first_error_ != 0 ? std::strerror(first_error_) : "an unknown error";
}

void ZipFile::note_errno(int error) {
    if (first_error_ == 0) first_error_ = error;
}

}  // namespace qel::archive
