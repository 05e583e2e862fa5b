#pragma once

// Writing chart data as JSON text straight from notes, without a JSON tree.

#include "simfile/NoteGroups.h"

#include <string>

namespace qel::convert {

// The chart data ("noteData", "tracks") of notes as the grouping pass gives
// them out, as compact JSON text: the bytes a JSON tree of the same data
// would dump to. Each group's note becomes a note object with its members in
// the order "beat", "track", "mine" or "len", "pn", placed by its distance
// from the note object before it; a tail (or any kind other than tap, mine and
// hold head) gives none and leaves the previous beat in place. Throws
// ChartDataError for a distance or length that does not fit a pair of 64-bit
// whole numbers.
std::string write_chart_data(const simfile::NoteGroups& groups, int columns);

}  // namespace qel::convert
