/*
 * Serves each song's music and cover as a short start of its own plus a large body that all songs
 * share, so many generated songs cost little memory. Only generated songs get a title in the
 * start, which makes their files differ.
 */
#include "DemoMediaFiles.h"

#include "DemoMedia.h"
#include "DemoSeed.h"

namespace qel::demo {
namespace {

// The signature (8 bytes) and the IHDR chunk (12 + 13): a chunk may follow.
constexpr std::size_t png_header_bytes = 33;

std::string song_title(std::int64_t song_id) { return "QEL demo song " + std::to_string(song_id); }

}  // namespace

DemoMediaFiles::DemoMediaFiles(std::size_t music_bytes, std::size_t cover_bytes)
    : mp3_(std::make_shared<const std::string>(make_silent_mp3(music_bytes))) {
    const std::string png = make_gradient_png(64, cover_bytes);
    // Cut right after IHDR, so that a title chunk can go between the two parts and the image stays
    // valid.
    png_start_ = png.substr(0, png_header_bytes);
    png_rest_ = std::make_shared<const std::string>(png.substr(png_header_bytes));
}

DemoMediaFiles::File DemoMediaFiles::music() const { return {"", mp3_}; }

DemoMediaFiles::File DemoMediaFiles::cover() const { return {png_start_, png_rest_}; }

DemoMediaFiles::File DemoMediaFiles::music(std::int64_t song_id) const {
    if (!is_generated_song(song_id)) return music();
    return {id3_title_tag(song_title(song_id)), mp3_};
}

DemoMediaFiles::File DemoMediaFiles::cover(std::int64_t song_id) const {
    if (!is_generated_song(song_id)) return cover();
    return {png_start_ + png_chunk("tEXt", std::string("Title\0", 6) + song_title(song_id)), png_rest_};
}

}  // namespace qel::demo
