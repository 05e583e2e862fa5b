#include "RegularFileBuffer.h"

namespace qel::tools {

RegularFileBuffer::RegularFileBuffer(simfile::RegularFile& file) : file_(file), piece_(new char[piece_bytes]) {}

RegularFileBuffer::int_type RegularFileBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t n = file_.read_some(piece_.get(), piece_bytes);
    bytes_read_ += n;
    setg(piece_.get(), piece_.get(), piece_.get() + n);
    return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize RegularFileBuffer::showmanyc() {
    const std::size_t size = file_.size_at_open();
    return size > bytes_read_ ? static_cast<std::streamsize>(size - bytes_read_) : 0;
}

}  // namespace qel::tools
