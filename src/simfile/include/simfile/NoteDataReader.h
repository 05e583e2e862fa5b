#pragma once

// Reading a chart's note data as notes.

#include "chart/ChartNote.h"
#include "simfile/SmChart.h"
#include "simfile/WarningSink.h"

#include <cstdint>
#include <vector>

namespace qel::simfile {

// A chart's note data read as notes. Notes come in the order of the text:
// player section, then beat, then column. Heads are not joined to tails here.
struct NoteData {
    int columns = 0;
    std::vector<chart::ChartNote> notes;
    // The measures of the text: of the longer player section, up to its last
    // measure that has a row (a measure of empty rows counts, a ',' at the
    // end with no row after it does not).
    std::int64_t measures = 0;
};

// Throws SimfileError naming the chart's file and line.
//
// Columns: from the steps type when it is a known one (StepsTypes.h),
// otherwise the width of the first note row that has any cells; an unknown
// type without rows is a SimfileError. Sections: split at '&' (always), the
// first two give players 0 and 1, any further ones are ignored. Every ','
// ends a measure; blank lines are not rows; `//` comments run up to the line
// break. Row r of R in measure m lies at beat 4m + 4r/R exactly. In a row,
// keysound suffixes `[n]` (up to the next ']', or the end of the row when
// there is none) are not cells, the continuation bytes of a UTF-8 character
// belong to the cell of its first byte, and characters that are not notes
// (lower case, '5'-'9', ...) are empty cells.
//
// A chart has exactly the column count's cells in each row: a shorter row has
// empty cells for the rest, and cells beyond the count are not part of the
// chart. Notes in them are left out, never silently: `warn` then gets one
// message naming the file, the first line with such notes and how many notes
// were left out.
NoteData read_note_data(const SmChart& chart, const WarningSink& warn = stderr_warnings());

}  // namespace qel::simfile
