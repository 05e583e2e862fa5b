/*
 * Builds small media files in memory, byte by byte: silent MP3 audio, a PNG gradient and an ID3
 * title tag. The MP3 is one silent frame repeated. The PNG is a signature followed by chunks from
 * png_chunk, with the pixel rows made by gradient_rows and packed by zlib_compress. Both can be
 * made to reach a least size, by more frames or by a comment chunk.
 */
#include "DemoMedia.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace qel::demo {
namespace {

// Frame header: sync, MPEG-1, Layer III, no CRC; 128 kbit/s, 44.1 kHz, no
// padding; joint stereo, original. Such a frame is 144 * 128000 / 44100 = 417
// bytes long; all-zero side information and main data decode as silence.
constexpr unsigned char mp3_header[4] = {0xFF, 0xFB, 0x90, 0x64};
constexpr std::size_t mp3_frame_bytes = 417;
constexpr std::size_t frames_per_second = 39;  // 44100 / 1152 = 38.3

// Writes the highest byte first, as PNG and ID3 need: 417 becomes 00 00 01 A1.
void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string gradient_rows(unsigned size) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(size) * (1 + 3 * size));
    for (unsigned y = 0; y < size; ++y) {
        raw += '\0';  // filter type None
        for (unsigned x = 0; x < size; ++x) {
            // Dividing by size - 1 makes the last column reach exactly 255, and is why the size
            // must be at least 2.
            raw += static_cast<char>(x * 255 / (size - 1));
            raw += static_cast<char>(y * 255 / (size - 1));
            raw += static_cast<char>(255 - (x + y) * 255 / (2 * (size - 1)));
        }
    }
    return raw;
}

std::string zlib_compress(const std::string& raw) {
    // compressBound gives the largest size the result can have; compress2 then sets `length` to
    // the real one, and the string is cut to it.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("demo service: cannot compress the cover image");
    packed.resize(length);
    return packed;
}

// Chunk length, type and CRC around the data.
constexpr std::size_t png_chunk_overhead = 12;

}  // namespace

std::string png_chunk(const char* type, const std::string& data) {
    std::string chunk;
    put_u32(chunk, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length field, and that length counts the data
    // alone.
    const std::string typed = std::string(type, 4) + data;
    chunk += typed;
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    put_u32(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

std::string id3_title_tag(const std::string& title) {
    std::string frame = "TIT2";
    // The extra 1 is the text encoding byte, which counts as frame content.
    put_u32(frame, static_cast<std::uint32_t>(title.size() + 1));
    frame += std::string(2, '\0');  // frame flags
    frame += '\0';  // text encoding: ISO-8859-1
    frame += title;
    std::string tag = "ID3\x03";
    tag += std::string(2, '\0');  // revision, flags
    // The tag's size uses seven bits a byte, unlike the frame's: 200 is stored as 0, 0, 1, 72,
    // since 128 + 72 = 200.
    for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((frame.size() >> shift) & 0x7F);
    return tag + frame;
}

std::string make_silent_mp3(std::size_t min_bytes) {
    std::size_t frames = frames_per_second;
    // Rounds up to whole frames: 20000 bytes need 48 frames, which hold 20016.
    if (min_bytes > frames * mp3_frame_bytes) frames = (min_bytes + mp3_frame_bytes - 1) / mp3_frame_bytes;
    std::string frame(mp3_frame_bytes, '\0');
    frame.replace(0, 4, reinterpret_cast<const char*>(mp3_header), 4);
    std::string mp3;
    mp3.reserve(frames * mp3_frame_bytes);
    for (std::size_t i = 0; i < frames; ++i) mp3 += frame;
    return mp3;
}

std::string make_gradient_png(unsigned size, std::size_t min_bytes) {
    if (size < 2) throw std::invalid_argument("demo service: the cover needs at least 2x2 pixels");
    std::string header;
    put_u32(header, size);
    put_u32(header, size);
    header += '\x08';  // bit depth
    header += '\x02';  // colour type RGB
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    std::string png = "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", header);
    png += png_chunk("IDAT", zlib_compress(gradient_rows(size)));
    const std::string end = png_chunk("IEND", "");
    if (png.size() + end.size() < min_bytes) {
        // The length is given so that the zero byte, which ends the keyword in a tEXt chunk, is
        // kept.
        const std::string keyword("Comment\0", 8);
        const std::size_t used = png.size() + end.size() + png_chunk_overhead + keyword.size();
        // std::min stops the subtraction from wrapping when the chunk's own 20 bytes already pass
        // the target. From 990 bytes, a target of 2000 takes 990 dots; a target of 1000 takes none
        // and gives 1010 bytes.
        png += png_chunk("tEXt", keyword + std::string(min_bytes - std::min(min_bytes, used), '.'));
    }
    return png + end;
}

}  // namespace qel::demo
