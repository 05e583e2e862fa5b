// build_note_data: ChartNotes -> note data text.
//
// Cost is linear in the notes plus the text written: cells are bucketed by
// measure (a sort on whole numbers, skipped when the notes come in beat
// order), each measure is laid out once, and collisions are resolved only in
// the measures that have them. Every limit is checked before anything large
// is allocated. What is written for notes that cannot be written as they are
// is decided in NoteDataCells.cpp (make_cells, resolve_collisions).
#include "simfile/NoteDataWriter.h"
#include "NoteDataCells.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"

#include <algorithm>
#include <numeric>

namespace qel::simfile {

namespace {

using detail::Cell;
__extension__ typedef unsigned __int128 u128;

// Limit: exactness comes first, so beats are never rounded; note data that
// would take more than this is refused with a SimfileError instead, before
// anything large is allocated. A few bytes of chart data can ask for a note
// far away or on a fine grid.
constexpr std::int64_t max_note_data_bytes = std::int64_t{64} << 20;  // 64 MiB

[[noreturn]] void fail(const std::string& reason) { throw SimfileError("note data", 0, reason); }

// Every measure has at least as many rows as an empty one.
constexpr std::int64_t min_rows = 4;

// The cells of one measure, cells[begin, end), and per player the fewest rows
// that place all its cells there (0: no note of that player).
struct MeasureRun {
    std::int64_t measure = 0;
    std::size_t begin = 0, end = 0;
    std::int64_t rows[2] = {0, 0};
};

// The least common multiple of the cells' row counts, raised to a multiple of
// at least min_rows (so a measure of quarter notes keeps its 4 rows).
std::int64_t at_least_min_rows(std::int64_t rows) { return rows * ((min_rows + rows - 1) / rows); }

std::vector<MeasureRun> measure_runs(const std::vector<Cell>& cells, const std::vector<chart::ChartNote>& notes,
                                     std::int64_t max_rows) {
    std::vector<MeasureRun> runs;
    for (std::size_t i = 0; i < cells.size();) {
        MeasureRun run;
        run.measure = cells[i].measure;
        run.begin = run.end = i;
        while (run.end < cells.size() && cells[run.end].measure == run.measure) {
            const Cell& cell = cells[run.end++];
            std::int64_t& l = run.rows[cell.player];
            if (l == 0) {
                l = cell.need;
                continue;
            }
            const std::int64_t reduced = l / std::gcd(l, cell.need);
            const u128 next = static_cast<u128>(reduced) * cell.need;
            if (next > static_cast<u128>(max_rows)) {
                fail("measure " + std::to_string(run.measure) + (cell.player == 1 ? " of the second player" : "") +
                     " would need more than " + std::to_string(max_rows) +
                     " rows to place every note exactly (the note at beat " +
                     detail::cell_beat(cell, notes).to_string() + " column " + std::to_string(cell.column) +
                     " does not share a grid with the others); the note data would take more than 64 MiB");
            }
            l = static_cast<std::int64_t>(next);
        }
        for (std::int64_t& rows : run.rows) {
            if (rows != 0) rows = at_least_min_rows(rows);
        }
        i = run.end;
        runs.push_back(run);
    }
    return runs;
}

// Lays out one player's section, measures 0..last_measure, at the end of `out`.
void write_section(std::string& out, int player, std::int64_t last_measure, const std::vector<MeasureRun>& runs,
                   const std::vector<Cell>& cells, const std::vector<chart::ChartNote>& notes, int columns,
                   const WarningSink& warn) {
    const std::string empty_row = std::string(static_cast<std::size_t>(columns), '0') + '\n';
    const std::size_t row_bytes = empty_row.size();
    auto run = runs.begin();
    for (std::int64_t m = 0; m <= last_measure; ++m) {
        if (m > 0) out += ",\n";
        while (run != runs.end() && run->measure < m) ++run;
        const bool has_notes = run != runs.end() && run->measure == m && run->rows[player] != 0;
        const std::int64_t rows = has_notes ? run->rows[player] : min_rows;
        const std::size_t base = out.size();
        for (std::int64_t r = 0; r < rows; ++r) out += empty_row;
        if (!has_notes) continue;
        bool collided = false;
        for (std::size_t i = run->begin; i < run->end; ++i) {
            const Cell& cell = cells[i];
            if (cell.player != player) continue;
            char& slot = out[base + detail::cell_row(cell, rows) * row_bytes + static_cast<std::size_t>(cell.column)];
            collided |= slot != '0';
            slot = cell.symbol;
        }
        if (collided) {
            const std::span<const Cell> measure_cells(cells.data() + run->begin, run->end - run->begin);
            detail::resolve_collisions(out, base, row_bytes, rows, measure_cells, player, notes, warn);
        }
    }
}

}  // namespace

std::string build_note_data(const std::vector<chart::ChartNote>& notes, int columns, const WarningSink& warn) {
    if (columns < 0) fail("a chart cannot have " + std::to_string(columns) + " columns");
    if (columns == 0 && notes.empty()) return std::string();  // an empty chart without columns
    // The fewest bytes a row takes bound the rows any one measure may have.
    const std::int64_t max_rows = std::max<std::int64_t>(min_rows, max_note_data_bytes / (columns + std::int64_t{1}));
    std::vector<Cell> cells = detail::make_cells(notes, columns, max_rows);
    auto by_measure = [](const Cell& a, const Cell& b) { return a.measure < b.measure; };
    if (!std::is_sorted(cells.begin(), cells.end(), by_measure)) {
        std::stable_sort(cells.begin(), cells.end(), by_measure);
    }
    const std::vector<MeasureRun> runs = measure_runs(cells, notes, max_rows);

    // Size of the text, checked before it is allocated.
    std::int64_t last[2] = {0, -1};  // last measure of each section; -1: no second section
    u128 rows[2] = {0, 0};
    std::int64_t filled[2] = {0, 0};  // measures with notes
    for (const MeasureRun& run : runs) {
        for (int p = 0; p < 2; ++p) {
            if (run.rows[p] == 0) continue;
            last[p] = std::max(last[p], run.measure);
            rows[p] += static_cast<u128>(run.rows[p]);
            ++filled[p];
        }
    }
    u128 bytes = 0;
    for (int p = 0; p < 2; ++p) {
        if (last[p] < 0) continue;
        const u128 measures = static_cast<u128>(last[p]) + 1;
        rows[p] += min_rows * (measures - static_cast<u128>(filled[p]));
        bytes += rows[p] * (static_cast<u128>(columns) + 1) + 2 * measures;
    }
    if (bytes > static_cast<u128>(max_note_data_bytes)) {
        const std::int64_t measures = std::max(last[0], last[1]) + 1;
        fail("the note data would take more than 64 MiB (" + std::to_string(measures) +
             (measures == 1 ? " measure of " : " measures of ") + std::to_string(columns) +
             " columns), the most this writer produces; a note lies too far from beat 0, the grid is too fine or the "
             "chart has too many columns");
    }

    std::string out;
    out.reserve(static_cast<std::size_t>(bytes) + 2);
    write_section(out, 0, last[0], runs, cells, notes, columns, warn);
    if (last[1] >= 0) {
        out += "&\n";
        write_section(out, 1, last[1], runs, cells, notes, columns, warn);
    }
    return out;
}

}  // namespace qel::simfile
