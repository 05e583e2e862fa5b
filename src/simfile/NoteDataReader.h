#pragma once

// Reading a chart's note data as notes, and the pieces of the note data
// syntax that the reader and its tests share.

#include "chart/ChartNote.h"
#include "simfile/SmChart.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel::simfile {

// A chart's note data read as notes. Notes come in the order of the text:
// player section, then beat, then column. Heads are not joined to tails here.
struct NoteData {
    int columns = 0;
    std::vector<ChartNote> notes;
};

// Throws SimfileError naming the chart's file and line.
//
// Columns: from the steps type when it is a known one (StepsTypes.h),
// otherwise the width of the first note row that has any cells (keysound
// suffixes [n] removed); an unknown type without rows is a SimfileError.
// Sections: split at '&' (always), the first two give players 0 and 1, any
// further ones are ignored. Every ',' ends a measure; blank lines are not
// rows. Row r of R in measure m lies at beat 4m + 4r/R exactly. Rows are
// read up to the column count (shorter rows: the rest is empty); characters
// that are not notes (lower case, '5'-'9', ...) are empty cells.
NoteData read_note_data(const SmChart& chart);

// The note data without `//` comments (each up to, not including, its LF).
std::string strip_note_data_comments(std::string_view text);

// Number of cells in one note row: keysound suffixes `[n]` (up to the next
// ']', or the end of the row when there is none) are not cells, and the
// continuation bytes of a UTF-8 character belong to the cell of its first byte.
std::size_t note_row_width(std::string_view row);

}  // namespace qel::simfile
