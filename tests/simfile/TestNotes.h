#pragma once

// Notes written and compared as short texts in the tests:
// "<beat> c<column> <kind char>[ p1][ -><tail beat>]", e.g. "4/3 c2 2 ->3".

#include "chart/ChartNote.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <string>
#include <vector>

namespace qel::simfile::test {

std::string note_text(const chart::ChartNote& note);
std::vector<std::string> note_texts(const std::vector<chart::ChartNote>& notes);
std::vector<std::string> group_texts(const NoteGroups& groups);  // first note of each group

// Parses note_text's form back into a note.
chart::ChartNote note(const std::string& text);
std::vector<chart::ChartNote> notes(const std::vector<std::string>& texts);

// Sorted by player, beat, column, kind: the order read_note_data gives.
std::vector<chart::ChartNote> in_text_order(std::vector<chart::ChartNote> notes);

}  // namespace qel::simfile::test
