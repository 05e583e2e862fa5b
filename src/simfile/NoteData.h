#pragma once

#include "chart/ChartNote.h"
#include "chart/NoteKind.h"
#include "simfile/SmChart.h"

#include <cstddef>
#include <functional>
#include <set>
#include <span>
#include <string>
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

// Settings of the grouping pass.
struct GroupingOptions {
    std::set<NoteKind> include_kinds;  // empty: keep every kind
    bool join_heads_to_tails = false;  // a head carries its tail's beat; the tail is consumed
    bool drop_orphan_tails = false;  // a tail without a head is not given out
};

// Notes given out group by group (see group_notes).
class NoteGroups {
public:
    std::size_t size() const { return starts_.size(); }
    std::span<const ChartNote> group(std::size_t index) const;
    void add_group(std::vector<ChartNote>::const_iterator first, std::vector<ChartNote>::const_iterator last);
    void add_note(ChartNote note);  // a group of one
    void reserve(std::size_t notes) {
        notes_.reserve(notes);
        starts_.reserve(notes);
    }

private:
    std::vector<ChartNote> notes_;
    std::vector<std::size_t> starts_;
};

NoteGroups group_notes(const std::vector<ChartNote>& notes, const GroupingOptions& options);

// Receives the writer's warnings about notes written in a fallback form.
using WarningSink = std::function<void(const std::string&)>;
WarningSink stderr_warnings();

// Builds note data text from notes and a column count: per measure the
// smallest row count that places every note exactly (4*L rows, L = lcm of the
// denominators of the measure's beats), measures 0 to the last note's measure
// of each player, the second player's section after a '&' line; no notes
// gives one measure of four empty rows. Rows end in LF, measures are
// separated by a ',' line. A head with tail_beat also writes its tail '3',
// unless a Tail note already sits on that cell.
//
// Notes are never dropped or changed silently (NoteDataWriter.cpp):
// - SimfileError (source "note data", line 0) for a note before beat 0, in a
//   column outside 0..columns-1, of a player other than 0 or 1, a head whose
//   tail_beat lies before it, two different notes on one cell (e.g. a tap on
//   a tail's cell), fewer than one column, a measure that would need more
//   than 1,000,000 rows, or note data that would exceed 1 GiB;
// - a warning, and one '1' written: a hold or roll head and a tail on one
//   cell (a zero-length hold, whether given by tail_beat == beat or by a Tail
//   note on the head's cell);
// - a warning, and the note written once: identical notes on one cell.
std::string build_note_data(const std::vector<ChartNote>& notes, int columns,
                            const WarningSink& warn = stderr_warnings());

}  // namespace qel::simfile
