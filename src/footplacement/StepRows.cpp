/*
 * Groups a selection's notes into rows of steps that fall together in time, and marks the mines
 * and holds that bear on each row. step_rows filters the notes and feeds them in beat order to
 * RowBuilder, which opens rows and records holds as it goes. Holds are spread over the rows only
 * in finish, since a hold can reach rows that do not exist yet when its head is read.
 */
#include "StepRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace qel::footplacement {

namespace {

using chart::NoteKind;

bool is_step(NoteKind kind) {
    return kind == NoteKind::Tap || kind == NoteKind::HoldHead || kind == NoteKind::RollHead || kind == NoteKind::Lift;
}

bool is_head(NoteKind kind) { return kind == NoteKind::HoldHead || kind == NoteKind::RollHead; }

// A hold or roll of the selection: the row of its head and when it ends.
struct Hold {
    std::size_t head_row = 0;
    int column = 0;
    double tail_seconds = std::numeric_limits<double>::quiet_NaN();  // NaN: no tail (a tap)
};

// Builds the rows note by note, in order of beat (the order in which seconds
// never go down).
class RowBuilder {
public:
    RowBuilder(const NoteSelection& selection, const figures::ChartTiming& timing)
        : timing_(timing), open_hold_(static_cast<std::size_t>(selection.columns)) {}

    void add(const chart::ChartNote& note, int column) {
        // Notes on the same beat share one seconds lookup. The pointer refers into the caller's
        // note vector, which must stay in place while rows are built.
        if (!last_beat_ || *last_beat_ != note.beat) {
            seconds_ = timing_.seconds_at(note.beat);
            last_beat_ = &note.beat;
        }
        auto& open = open_hold_[static_cast<std::size_t>(column)];
        if (note.kind == NoteKind::Tail) {
            // A head that brought its own tail_beat was never left open, so its Tail note changes
            // nothing here.
            if (open) holds_[*open].tail_seconds = seconds_;
            open.reset();
            return;
        }
        const auto bit = static_cast<std::uint8_t>(1U << column);
        if (note.kind == NoteKind::Mine) {
            // A mine joins the last row if it falls within its tolerance, otherwise it waits for
            // the next row to open. Mines after the final row are thus left out.
            if (!rows_.empty() && seconds_ <= rows_.back().seconds + row_tolerance_seconds) {
                rows_.back().mines |= bit;
            } else {
                pending_mines_ |= bit;
            }
            return;
        }
        // The tolerance runs from the row's first note and is not extended by later ones: with
        // notes at 0, 0.8 and 1.6 tolerances, the third opens a new row.
        if (rows_.empty() || seconds_ > rows_.back().seconds + row_tolerance_seconds) {
            rows_.push_back(StepRow{note.beat, seconds_});
            rows_.back().mines = pending_mines_;
            pending_mines_ = 0;
        }
        rows_.back().stepped |= bit;
        // A new step on the column abandons a head still waiting for its Tail; that hold keeps its
        // NaN end and counts as a tap.
        open.reset();
        if (!is_head(note.kind)) return;
        Hold hold{rows_.size() - 1, column};
        if (note.tail_beat) {
            hold.tail_seconds = timing_.seconds_at(*note.tail_beat);
        } else {
            // Must precede the push_back below, as the size is then the index the new hold will
            // get.
            open = holds_.size();
        }
        holds_.push_back(hold);
    }

    // Moves the rows out, so it is the builder's last call.
    std::vector<StepRow> finish() {
        for (const Hold& hold : holds_) {
            if (!std::isnan(hold.tail_seconds)) mark_hold(hold);
        }
        return std::move(rows_);
    }

    void reserve(std::size_t notes) { rows_.reserve(notes); }

private:
    // Marks the rows after its head in which a hold is down, and the rows
    // after a row in which it was down and did not end.
    void mark_hold(const Hold& hold) {
        const auto bit = static_cast<std::uint8_t>(1U << hold.column);
        for (std::size_t row = hold.head_row + 1; row < rows_.size(); ++row) {
            // For a head at 1.0 s and a tail at 2.0 s, with a small tolerance, rows at 1.5 and 2.0
            // are held and one at 2.5 stops here. Without the row at 2.0, the one at 2.5 gets
            // hold_allows_doublestep but no held bit, which is why the flag is set before the next
            // check.
            if (rows_[row - 1].seconds + row_tolerance_seconds >= hold.tail_seconds) break;
            rows_[row].hold_allows_doublestep = true;
            if (rows_[row].seconds > hold.tail_seconds + row_tolerance_seconds) break;
            if (rows_[row].stepped & bit) break;  // a step on the column ends the hold here
            rows_[row].held |= bit;
            if (row == hold.head_row + 1) rows_[row].fresh_holds |= bit;
        }
    }

    const figures::ChartTiming& timing_;
    std::vector<StepRow> rows_;
    std::vector<Hold> holds_;
    std::vector<std::optional<std::size_t>> open_hold_;  // per column: a head waiting for its Tail
    std::uint8_t pending_mines_ = 0;  // mines after the last row
    const chart::Rational* last_beat_ = nullptr;
    double seconds_ = 0;
};

}  // namespace

std::vector<StepRow> step_rows(const std::vector<chart::ChartNote>& notes, const NoteSelection& selection,
                               const figures::ChartTiming& timing) {
    const auto column_of = [&](const chart::ChartNote& note) -> std::optional<int> {
        const int column = note.column - selection.first_column;
        if (column < 0 || column >= selection.columns) return std::nullopt;
        if (selection.player >= 0 && note.player != selection.player) return std::nullopt;
        if (!is_step(note.kind) && note.kind != NoteKind::Mine && note.kind != NoteKind::Tail) return std::nullopt;
        // Tails pass even on beats that are not judged, so that a hold begun earlier still ends.
        if (note.kind != NoteKind::Tail && !timing.judged(note.beat)) return std::nullopt;
        return column;
    };
    RowBuilder builder(selection, timing);
    builder.reserve(notes.size());
    const auto by_beat = [](const chart::ChartNote& a, const chart::ChartNote& b) { return a.beat < b.beat; };
    if (std::is_sorted(notes.begin(), notes.end(), by_beat)) {
        for (const chart::ChartNote& note : notes) {
            if (const auto column = column_of(note)) builder.add(note, *column);
        }
        return builder.finish();
    }
    std::vector<std::uint32_t> order(notes.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the notes untouched. Stability matters: a Tail and a new head on
    // the same column and beat must keep their order, or the Tail would close the wrong hold.
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return by_beat(notes[a], notes[b]); });
    for (const std::uint32_t i : order) {
        if (const auto column = column_of(notes[i])) builder.add(notes[i], *column);
    }
    return builder.finish();
}

}  // namespace qel::footplacement
