#include "editlist/CaseMapping.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace qel::editlist {
namespace {

enum class Case { upper, lower };

// One character's full mapping (at most three characters, so a small buffer
// does), appended to `out` as UTF-8.
void append_mapped(UChar32 character, Case to, std::string& out) {
    UChar in[2];
    int32_t in_length = 0;
    U16_APPEND_UNSAFE(in, in_length, character);  // a character, never a surrogate half
    UChar mapped[8];
    UErrorCode status = U_ZERO_ERROR;
    // Each character alone: no neighbour can trigger a contextual mapping.
    const int32_t length = to == Case::upper ? u_strToUpper(mapped, 8, in, in_length, "", &status)
                                             : u_strToLower(mapped, 8, in, in_length, "", &status);
    const UChar* source = mapped;
    int32_t source_length = length;
    if (U_FAILURE(status)) {
        source = in;
        source_length = in_length;
    }
    char bytes[32];
    int32_t written = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(bytes, sizeof bytes, &written, source, source_length, &status);
    if (U_SUCCESS(status)) out.append(bytes, static_cast<std::size_t>(written));
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_case(char c, Case to) {
    if (to == Case::upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (to == Case::lower && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

}  // namespace

std::string capitalised(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (is_ascii(text)) {
        // The usual style ("single", "DOUBLE"): ASCII maps to ASCII alone.
        for (std::size_t index = 0; index < text.size(); ++index)
            out += ascii_case(text[index], index == 0 ? Case::upper : Case::lower);
        return out;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        const bool first = offset == 0;
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        if (character < 0) character = 0xfffd;
        append_mapped(character, first ? Case::upper : Case::lower, out);
    }
    return out;
}

}  // namespace qel::editlist
