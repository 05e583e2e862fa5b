/*
 * Strips comments from note data and counts a row's cells by running scan_row without a limit.
 */
#include "NoteDataText.h"

#include <cstdint>

namespace qel::simfile::detail {

std::string strip_note_data_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comment = text.find("//", pos);
        if (comment == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, comment - pos));
        // Resumes at the LF itself, so rows stay separate and line numbers counted in the stripped
        // text still hold; without an LF the loop ends.
        pos = std::min(text.find('\n', comment), text.size());
    }
    return out;
}

std::size_t note_row_width(std::string_view row) {
    std::size_t cells = 0;
    scan_row(row, SIZE_MAX, [&](std::size_t, unsigned char) { ++cells; });
    return cells;
}

}  // namespace qel::simfile::detail
