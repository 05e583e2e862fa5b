#include "archive/ZipWriter.h"

#include <minizip/zip.h>

#include <algorithm>
#include <ctime>
#include <limits>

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
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    return info;
}

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& path) : path_(path) {
    if (path.empty()) {
        throw ZipError("cannot create an archive: no file name was given");
    }
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip_ == nullptr) {
        throw ZipError("cannot create the archive " + path.string());
    }
}

ZipWriter::~ZipWriter() {
    if (zip_ != nullptr) {
        zipClose(static_cast<zipFile>(zip_), nullptr);
    }
}

void ZipWriter::add_entry(const std::string& name, std::string_view bytes) {
    if (zip_ == nullptr) throw ZipError("the archive " + path_.string() + " is already closed");
    auto* zip = static_cast<zipFile>(zip_);
    const zip_fileinfo info = stamped_now();
    const int zip64 = bytes.size() >= 0xffffffffu ? 1 : 0;
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0 /* stored */, 0, zip64) !=
        ZIP_OK) {
        throw ZipError("cannot add " + name + " to " + path_.string());
    }
    int status = ZIP_OK;
    std::size_t offset = 0;
    while (status == ZIP_OK && offset < bytes.size()) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - offset, 1u << 20));
        status = zipWriteInFileInZip(zip, bytes.data() + offset, chunk);
        offset += chunk;
    }
    const int closed = zipCloseFileInZip(zip);
    if (status != ZIP_OK || closed != ZIP_OK) {
        throw ZipError("cannot write " + name + " to " + path_.string());
    }
}

void ZipWriter::close() {
    if (zip_ == nullptr) return;
    const int status = zipClose(static_cast<zipFile>(zip_), nullptr);
    zip_ = nullptr;
    if (status != ZIP_OK) throw ZipError("cannot finish the archive " + path_.string());
}

}  // namespace qel::archive
