/*
 * Brings text to UTF-8 by testing it first and converting only on failure; converting valid UTF-8
 * would encode its non-ASCII characters twice. The decision covers the whole text: one bad
 * sequence sends everything through the Windows-1252 path. The bytes C3 A9 alone stay "é", but C3
 * A9 E9 becomes "Ã©é".
 */
#include "TextDecoding.h"

#include <cstdint>

namespace qel::simfile {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F; undefined bytes
// map to the C1 control of the same value.
constexpr std::uint16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Covers code points up to 0xFFFF, which is enough because the largest one passed in is 0x2122.
// For 0x20AC the last branch writes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) lo = 0x90;  // no overlong forms
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else {
            // Reached by stray continuation bytes 0x80..0xBF, by 0xC0 and 0xC1, which could only
            // begin overlong forms, and by 0xF5..0xFF.
            return false;
        }
        // Must precede the reads of p[i + 1] and beyond, so a sequence cut off by the end of the
        // text is rejected. As i < n, the subtraction cannot wrap.
        if (n - i < length) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    // Only an estimate: a byte can grow to three, and the string then reallocates.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (c < 0xA0) {
            append_utf8(out, cp1252_high[c - 0x80]);
        } else {
            append_utf8(out, c);  // 0xA0..0xFF are Latin-1
        }
    }
    return out;
}

std::string decode_text(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return cp1252_to_utf8(bytes);
}

void decode_text_in_place(std::string& text) {
    // The conversion builds a separate string, so text stays intact while it is being read.
    if (!is_valid_utf8(text)) text = cp1252_to_utf8(text);
}

}  // namespace qel::simfile
