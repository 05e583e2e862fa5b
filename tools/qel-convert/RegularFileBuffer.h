#pragma once

#include "files/RegularFile.h"

#include <cstddef>
#include <memory>
#include <streambuf>

namespace qel::tools {

// A stream buffer over a RegularFile, refilled a piece of 1 MiB at a time, so
// that a stream reads the file without ever holding it whole. A failed read
// throws the file's own error out of the stream's read. The bytes left to
// read (in_avail) are the file's size when it was opened less what was read.
class RegularFileBuffer : public std::streambuf {
public:
    explicit RegularFileBuffer(files::RegularFile& file);

protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    static constexpr std::size_t piece_bytes = std::size_t{1} << 20;

    files::RegularFile& file_;
    std::unique_ptr<char[]> piece_;
    std::size_t bytes_read_ = 0;
    bool at_end_ = false;
};

}  // namespace qel::tools
