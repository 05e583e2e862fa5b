#pragma once

#include <cstddef>
#include <string>

namespace qel::demo {

// Silent MPEG-1 Layer III audio (128 kbit/s, 44.1 kHz, joint stereo): about
// one second, or more frames until the file holds at least `min_bytes`.
std::string make_silent_mp3(std::size_t min_bytes = 0);

// A `size` x `size` RGB PNG image holding a colour gradient.
std::string make_gradient_png(unsigned size = 64);

}  // namespace qel::demo
