// The cells of build_note_data: validation of the notes, and what is written
// when several notes fall on one cell.
#include "NoteDataCells.h"

#include "simfile/SimfileError.h"

#include <algorithm>
#include <numeric>

namespace qel::simfile::detail {

namespace {

[[noreturn]] void fail(const std::string& reason) { throw SimfileError("note data", 0, reason); }

std::string where(const chart::Rational& beat, int column, int player) {
    return "at beat " + beat.to_string() + " column " + std::to_string(column) +
           (player == 1 ? std::string(" (second player)") : std::string());
}

std::string describe(const chart::ChartNote& note) {
    return std::string(chart::note_kind_name(note.kind)) + " " + where(note.beat, note.column, note.player);
}

bool is_head(chart::NoteKind kind) { return kind == chart::NoteKind::HoldHead || kind == chart::NoteKind::RollHead; }

// Splits a beat >= 0 into its measure and its row in the fewest rows that
// place it exactly: for a beat p/q (lowest terms) into its measure that is
// 4q / gcd(4q, p) rows, at least q.
Cell split_beat(const chart::Rational& beat, const chart::ChartNote& note, bool is_tail, std::int64_t max_rows) {
    auto what = [&] {  // only made for a message
        return is_tail ? "tail of the " + describe(note) + " (at beat " + beat.to_string() + ")" : describe(note);
    };
    const bool too_fine = beat.fits_i64() ? beat.denominator_i64() > max_rows : beat.denominator() > max_rows;
    if (too_fine) {
        fail("the " + what() + " needs more than " + std::to_string(max_rows) +
             " rows in its measure; the note data would take more than 64 MiB");
    }
    if (!beat.fits_i64()) fail("the " + what() + " lies too far from beat 0 to write");
    const std::int64_t den = beat.denominator_i64();
    const std::int64_t num = beat.numerator_i64();
    const std::int64_t per_measure = 4 * den;  // den <= max_rows: no overflow
    const std::int64_t offset = num % per_measure;
    const std::int64_t g = std::gcd(per_measure, offset);
    Cell cell;
    cell.measure = num / per_measure;
    cell.need = static_cast<std::int32_t>(per_measure / g);
    cell.step = static_cast<std::int32_t>(offset / g);
    return cell;
}

// SM has one hold at a time per column: a hold that starts inside another of
// the same player and column cannot be written (its head would close nothing
// and the outer tail would close it instead). Only heads that carry their
// tail's beat can be checked.
void check_holds_do_not_overlap(const std::vector<chart::ChartNote>& notes) {
    std::vector<const chart::ChartNote*> holds;
    for (const chart::ChartNote& note : notes) {
        if (is_head(note.kind) && note.tail_beat) holds.push_back(&note);
    }
    std::sort(holds.begin(), holds.end(), [](const chart::ChartNote* a, const chart::ChartNote* b) {
        if (a->player != b->player) return a->player < b->player;
        if (a->column != b->column) return a->column < b->column;
        return a->beat < b->beat;
    });
    for (std::size_t i = 1; i < holds.size(); ++i) {
        const chart::ChartNote& outer = *holds[i - 1];
        const chart::ChartNote& inner = *holds[i];
        if (outer.player == inner.player && outer.column == inner.column && inner.beat < *outer.tail_beat) {
            fail("the " + describe(inner) + " starts inside the hold from beat " + outer.beat.to_string() + " to " +
                 outer.tail_beat->to_string() + " on the same column; SM cannot write overlapping holds");
        }
    }
}

// True when the head(s) among `cells` end on their own beat: a hold of zero
// length. A head whose tail lies later only shares the cell with the tail of
// another hold. A head without a tail beat is taken to be closed here.
bool zero_length_hold(std::span<const std::pair<std::size_t, const Cell*>> cells,
                      const std::vector<chart::ChartNote>& notes) {
    for (const auto& [position, cell] : cells) {
        const chart::ChartNote& note = notes[cell->note];
        if (!cell->synthesized && is_head(note.kind) && (!note.tail_beat || *note.tail_beat == note.beat)) return true;
    }
    return false;
}

}  // namespace

std::vector<Cell> make_cells(const std::vector<chart::ChartNote>& notes, int columns, std::int64_t max_rows) {
    if (notes.size() > UINT32_MAX) fail("a chart of more than " + std::to_string(UINT32_MAX) + " notes");
    check_holds_do_not_overlap(notes);
    std::vector<Cell> cells;
    cells.reserve(notes.size() +
                  static_cast<std::size_t>(std::count_if(notes.begin(), notes.end(), [](const chart::ChartNote& n) {
                      return is_head(n.kind) && n.tail_beat;
                  })));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const chart::ChartNote& note = notes[i];
        if (note.player != 0 && note.player != 1) {
            fail("the " + describe(note) + " belongs to player " + std::to_string(note.player) +
                 "; SM note data holds only players 0 and 1");
        }
        if (columns == 0) fail("the " + describe(note) + " lies outside the chart, which has no columns");
        if (note.column < 0 || note.column >= columns) {
            fail("the " + describe(note) + " lies outside the chart's " + std::to_string(columns) + " columns (0 to " +
                 std::to_string(columns - 1) + ")");
        }
        if (note.beat.is_negative()) fail("the " + describe(note) + " lies before beat 0");
        Cell cell = split_beat(note.beat, note, false, max_rows);
        cell.note = static_cast<std::uint32_t>(i);
        cell.column = note.column;
        cell.player = static_cast<std::uint8_t>(note.player);
        cell.symbol = chart::note_kind_char(note.kind);
        cells.push_back(cell);
        if (is_head(note.kind) && note.tail_beat) {
            // A head carrying its tail's beat also writes the tail; when a Tail
            // note already sits there, resolve_collisions drops this one.
            if (*note.tail_beat < note.beat) {
                fail("the " + describe(note) + " ends at beat " + note.tail_beat->to_string() + ", before it starts");
            }
            Cell tail = split_beat(*note.tail_beat, note, true, max_rows);
            tail.note = static_cast<std::uint32_t>(i);
            tail.column = note.column;
            tail.player = static_cast<std::uint8_t>(note.player);
            tail.symbol = '3';
            tail.synthesized = true;
            cells.push_back(tail);
        }
    }
    return cells;
}

chart::Rational cell_beat(const Cell& cell, const std::vector<chart::ChartNote>& notes) {
    const chart::ChartNote& note = notes[cell.note];
    return cell.synthesized ? *note.tail_beat : note.beat;
}

// What one cell holding several notes becomes. Decided here:
// - a synthesized tail (from tail_beat) next to a Tail note: the same tail,
//   given twice; written once, no warning;
// - a head ('2' or '4') and its own tail '3': a hold of zero length, which SM
//   cannot express: written as a tap '1', with a warning (the note is kept);
// - a head and the tail of another hold (one hold ends where the next starts):
//   SimfileError, since one cell cannot hold both;
// - the same character more than once: written once, with a warning;
// - anything else (a tap on a tail's cell, a mine on a head, two kinds of
//   head, ...): SimfileError naming the beat and column.
void resolve_collisions(std::string& out, std::size_t base, std::size_t row_bytes, std::int64_t rows,
                        std::span<const Cell> cells, int player, const std::vector<chart::ChartNote>& notes,
                        const WarningSink& warn) {
    std::vector<std::pair<std::size_t, const Cell*>> placed;
    for (const Cell& cell : cells) {
        if (cell.player == player) {
            placed.emplace_back(cell_row(cell, rows) * row_bytes + static_cast<std::size_t>(cell.column), &cell);
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < placed.size();) {
        std::size_t j = i + 1;
        while (j < placed.size() && placed[j].first == placed[i].first) ++j;
        if (j - i == 1) {
            i = j;
            continue;
        }
        const Cell& first = *placed[i].second;
        const std::string at = where(cell_beat(first, notes), first.column, player);
        bool explicit_tail = false;
        for (std::size_t k = i; k < j; ++k)
            explicit_tail |= placed[k].second->symbol == '3' && !placed[k].second->synthesized;
        std::string symbols;  // distinct characters, in input order
        std::size_t count = 0;
        for (std::size_t k = i; k < j; ++k) {
            const Cell& cell = *placed[k].second;
            if (cell.synthesized && explicit_tail) continue;
            ++count;
            if (symbols.find(cell.symbol) == std::string::npos) symbols += cell.symbol;
        }
        char result = symbols[0];
        const bool head_and_tail = symbols.size() == 2 && symbols.find('3') != std::string::npos &&
                                   (symbols.find('2') != std::string::npos || symbols.find('4') != std::string::npos);
        if (head_and_tail && !zero_length_hold(std::span(placed).subspan(i, j - i), notes)) {
            throw SimfileError(
                "note data", 0,
                "a hold ends " + at + " where another hold starts;" + " SM cannot write both in one cell");
        }
        if (head_and_tail) {
            result = '1';
            warn("note data: a hold or roll " + at + " ends on its own beat (zero length), which SM cannot express;" +
                 " written as a tap");
        } else if (symbols.size() == 1 && count > 1) {
            warn("note data: " + std::to_string(count) + " identical notes ('" + std::string(1, result) + "') " + at +
                 "; written once");
        } else if (symbols.size() > 1) {
            std::string kinds;
            for (char s : symbols) kinds += std::string(kinds.empty() ? "" : " and ") + "'" + s + "'";
            throw SimfileError("note data", 0, "different notes (" + kinds + ") " + at + " share one cell");
        }
        out[base + placed[i].first] = result;
        i = j;
    }
}

}  // namespace qel::simfile::detail
