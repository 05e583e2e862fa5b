#pragma once

// Building a chart's note data text from notes.

#include "chart/ChartNote.h"
#include "simfile/WarningSink.h"

#include <string>
#include <vector>

namespace qel::simfile {

// Builds note data text from notes and a column count: per measure the
// fewest rows that place every note exactly (a note p/q beats into its
// measure, in lowest terms, needs a multiple of 4q/gcd(4q, p) rows; the count
// is the least common multiple of these, raised to a multiple of at least 4,
// so quarter notes take 4 rows, eighths 8, triplets 12), measures 0 to the
// last note's measure of each player, the second player's section after a
// '&' line; no notes gives one measure of four empty rows (no text at all for
// a chart of no columns). Rows end in LF, measures are separated by a ','
// line. A head with tail_beat also writes its tail '3', unless a Tail note
// already sits on that cell.
//
// Notes are never dropped or changed silently (NoteDataWriter.cpp):
// - SimfileError (source "note data", line 0) for a note before beat 0, in a
//   column outside 0..columns-1, of a player other than 0 or 1, a head whose
//   tail_beat lies before it, two different notes on one cell (e.g. a tap on
//   a tail's cell), a negative column count, or note data that would take
//   more than 64 MiB (checked before it is allocated: a note far from beat 0,
//   a grid too fine or too many columns);
// - a warning, and one '1' written: a hold or roll head and a tail on one
//   cell (a zero-length hold, whether given by tail_beat == beat or by a Tail
//   note on the head's cell);
// - a warning, and the note written once: identical notes on one cell.
std::string build_note_data(const std::vector<chart::ChartNote>& notes, int columns,
                            const WarningSink& warn = stderr_warnings());

}  // namespace qel::simfile
