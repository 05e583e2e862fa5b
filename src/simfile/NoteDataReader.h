#pragma once

// read_note_data is declared in NoteData.h; this header holds the pieces of
// the note data syntax that the reader and its tests share.

#include "simfile/NoteData.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qel::simfile {

// The note data without `//` comments (each up to, not including, its LF).
std::string strip_note_data_comments(std::string_view text);

// Number of cells in one note row: keysound suffixes `[n]` (up to the next
// ']', or the end of the row when there is none) are not cells, and the
// continuation bytes of a UTF-8 character belong to the cell of its first byte.
std::size_t note_row_width(std::string_view row);

}  // namespace qel::simfile
