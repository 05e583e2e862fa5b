#include "RegularFileBuffer.h"

namespace qel::tools {

RegularFileBuffer::RegularFileBuffer(files::RegularFile& file) : file_(file) {}

// The piece is made at the first read and released at the end of the file.
RegularFileBuffer::int_type RegularFileBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (at_end_) return traits_type::eof();
    if (!piece_) piece_.reset(new char[piece_bytes]);
    const std::size_t n = file_.read_some(piece_.get(), piece_bytes);
    bytes_read_ += n;
    if (n == 0) {
        setg(nullptr, nullptr, nullptr);
        piece_.reset();
        at_end_ = true;
        return traits_type::eof();
    }
    setg(piece_.get(), piece_.get(), piece_.get() + n);
    return traits_type::to_int_type(*gptr());
}

std::streamsize RegularFileBuffer::showmanyc() {
    const std::size_t size = file_.size_at_open();
    return size > bytes_read_ ? static_cast<std::streamsize>(size - bytes_read_) : 0;
}

}  // namespace qel::tools
