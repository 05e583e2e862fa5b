#pragma once

// Internals of build_note_data (NoteDataWriter.cpp, NoteDataCells.cpp).

#include "chart/ChartNote.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qel::simfile::detail {

// One character to write: a note, or the tail of a head that carries
// tail_beat. Beats are split into whole numbers: the cell lies in measure
// `measure` on row `step` of `need` rows, where `need` is the fewest rows a
// measure can have to place it exactly; in a measure of R rows (a multiple of
// `need`) it lies on row step * (R / need).
// Kept small (32 bytes): the writer holds one per note.
struct Cell {
    std::int64_t measure = 0;
    std::int32_t step = 0;  // in [0, need)
    std::int32_t need = 1;  // at most 4 * max_rows (make_cells)
    std::uint32_t note = 0;  // index of the note it comes from
    std::int32_t column = 0;
    std::uint8_t player = 0;
    char symbol = '0';
    bool synthesized = false;  // the tail written for a head's tail_beat
};

// Checks every note (player, column, beat >= 0, tail_beat >= beat, beats that
// fit whole numbers) and gives its cells; throws SimfileError, also for a cell
// that needs more than `max_rows` rows in its measure (at most 2^25) and for
// more than 2^32 - 1 notes.
std::vector<Cell> make_cells(const std::vector<chart::ChartNote>& notes, int columns, std::int64_t max_rows);

// The beat of a cell, for messages.
chart::Rational cell_beat(const Cell& cell, const std::vector<chart::ChartNote>& notes);

// Row of a cell in a measure of `rows` rows (a multiple of cell.need).
inline std::size_t cell_row(const Cell& cell, std::int64_t rows) {
    return static_cast<std::size_t>(cell.step * (rows / cell.need));
}

// Settles every cell of `player` in `cells` (one measure laid out at `base`
// of `out`, `rows` rows of `row_bytes`) that holds more than one note: writes
// the one character that stands for them, with a warning, or throws.
void resolve_collisions(std::string& out, std::size_t base, std::size_t row_bytes, std::int64_t rows,
                        std::span<const Cell> cells, int player, const std::vector<chart::ChartNote>& notes,
                        const WarningSink& warn);

}  // namespace qel::simfile::detail
