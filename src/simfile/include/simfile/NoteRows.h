#pragma once

// Where each row of a chart's note data stands in its file.

#include "chart/Rational.h"
#include "simfile/SmChart.h"

#include <cstddef>
#include <vector>

namespace qel::simfile {

// One note row as read_note_data reads it (NoteDataReader.h): its player, its
// exact beat, the line of the file it is on and its number of cells, which
// may differ from the chart's columns.
struct NoteRow {
    int player = 0;
    chart::Rational beat;
    int line = 0;
    std::size_t cells = 0;
};

// Every row of the chart's note data, in the order of the text (player, then
// beat). Lines count from the chart's note_data_line; `//` comments and blank
// lines are not rows, as for read_note_data.
std::vector<NoteRow> read_note_rows(const SmChart& chart);

}  // namespace qel::simfile
