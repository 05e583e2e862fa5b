#pragma once

// Internals of read_note_data (NoteDataReader.cpp): walking the note data
// text by sections, measures, rows and cells.

#include "AsciiText.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace qel::simfile::detail {

// The note data without `//` comments (each up to, not including, its LF).
std::string strip_note_data_comments(std::string_view text);

// Calls on_cell(column, byte) for the first `limit` cells of a row and returns
// the number of bytes read.
template <class OnCell>
std::size_t scan_row(std::string_view row, std::size_t limit, OnCell on_cell) {
    std::size_t cells = 0;
    std::size_t i = 0;
    while (i < row.size() && cells < limit) {
        const auto c = static_cast<unsigned char>(row[i]);
        if (c == '[') {  // keysound suffix: not a cell
            const std::size_t close = row.find(']', i + 1);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        ++i;
        if ((c & 0xC0) == 0x80) continue;  // inside a multi-byte character
        on_cell(cells, c);
        ++cells;
    }
    return i;
}

// Number of cells in one note row.
std::size_t note_row_width(std::string_view row);

// Calls on_measure(player, measure_index, text) for every measure of the
// first two '&' sections (every ',' counts, also
// between two commas with nothing between them).
template <class OnMeasure>
void for_each_measure(std::string_view text, OnMeasure on_measure) {
    std::size_t pos = 0;
    for (int player = 0; player < 2; ++player) {
        const std::size_t section_end = std::min(text.find('&', pos), text.size());
        std::size_t m = 0;
        std::size_t start = pos;
        while (true) {
            const std::size_t end = std::min(text.find(',', start), section_end);
            if (!on_measure(player, m, text.substr(start, end - start))) return;
            if (end == section_end) break;
            start = end + 1;
            ++m;
        }
        if (section_end == text.size()) return;
        pos = section_end + 1;
    }
}

// Calls on_row(row) for every non-blank line of a measure, trimmed.
template <class OnRow>
bool for_each_row(std::string_view measure, OnRow on_row) {
    std::size_t start = 0;
    while (start <= measure.size()) {
        const std::size_t end = std::min(measure.find('\n', start), measure.size());
        const std::string_view row = trim_ascii_space(measure.substr(start, end - start));
        if (!row.empty() && !on_row(row)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace qel::simfile::detail
