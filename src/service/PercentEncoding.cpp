/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes one escape per byte.
 */
#include "PercentEncoding.h"

namespace qel::service {

std::string percent_encode(std::string_view text, std::string_view also_kept) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since a negative char would give an index outside hex: byte 0xC3 picks entries
        // 12 and 3, giving "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || also_kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace qel::service
