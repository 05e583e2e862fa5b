#pragma once

#include <cstddef>
#include <string>

namespace qel::demo {

// Silent MPEG-1 Layer III audio (128 kbit/s, 44.1 kHz, joint stereo): about
// one second, or more frames until the file holds at least `min_bytes`.
std::string make_silent_mp3(std::size_t min_bytes = 0);

// A `size` x `size` RGB PNG image holding a colour gradient; when that is
// shorter than `min_bytes`, a comment chunk before its end makes up the rest.
std::string make_gradient_png(unsigned size = 64, std::size_t min_bytes = 0);

// A PNG chunk: length, type, data and CRC.
std::string png_chunk(const char* type, const std::string& data);

// An ID3v2.3 tag holding one title frame of ASCII `title`; placed before MP3
// frames, players show it as the title.
std::string id3_title_tag(const std::string& title);

}  // namespace qel::demo
