/*
 * Compresses a string held in memory into one gzip stream with a single zlib deflate call.
 */
#include "Gzip.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace qel::demo {

std::string gzip_encode(const std::string& data) {
    z_stream stream{};
    // Window bits 15 + 16: a gzip header and trailer around the deflate data.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("demo service: cannot start gzip");
    // Set up only after deflateInit2 succeeds; frees zlib's state on return and on a throw.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, &deflateEnd);
    // deflateBound reads the stream's settings, so it must follow deflateInit2; room for the worst
    // case lets one Z_FINISH call reach Z_STREAM_END.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("demo service: gzip failed");
    out.resize(stream.total_out);
    return out;
}

}  // namespace qel::demo
