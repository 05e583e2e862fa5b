#pragma once

#include <string>
#include <string_view>

namespace qel::simfile {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes Windows-1252 bytes into UTF-8. Every byte maps to a character: the
// five bytes that Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// become the C1 control characters of the same number, so no text is lost.
std::string cp1252_to_utf8(std::string_view bytes);

// Text as found in a simfile: valid UTF-8 is kept unchanged, anything else is
// taken to be Windows-1252 and decoded into UTF-8. Every byte string decodes
// as Windows-1252, so no text is refused; the result is always valid UTF-8.
std::string decode_text(std::string_view bytes);

// The same, in place; cheap when the text is already UTF-8.
void decode_text_in_place(std::string& text);

}  // namespace qel::simfile
