#include "StepRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace qel::footplacement {

namespace {

using chart::NoteKind;

bool is_step(NoteKind kind) {
    return kind == NoteKind::Tap || kind == NoteKind::HoldHead || kind == NoteKind::RollHead || kind == NoteKind::Lift;
}

bool is_head(NoteKind kind) { return kind == NoteKind::HoldHead || kind == NoteKind::RollHead; }

// A step or mine of the selection, in the selection's columns.
struct TimedNote {
    std::size_t note = 0;
    int column = 0;
    double seconds = 0;
    double tail_seconds = std::numeric_limits<double>::quiet_NaN();  // heads joined to a tail
};

// The selected notes that matter (steps, mines, tails) by beat, the order in
// which seconds never go down.
std::vector<std::size_t> selected_notes(const std::vector<chart::ChartNote>& notes, const NoteSelection& selection,
                                        const std::function<bool(const chart::Rational&)>& judged) {
    std::vector<std::size_t> chosen;
    chosen.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const chart::ChartNote& note = notes[i];
        const int column = note.column - selection.first_column;
        if (column < 0 || column >= selection.columns) continue;
        if (selection.player >= 0 && note.player != selection.player) continue;
        if (!is_step(note.kind) && note.kind != NoteKind::Mine && note.kind != NoteKind::Tail) continue;
        if (note.kind != NoteKind::Tail && judged && !judged(note.beat)) continue;
        chosen.push_back(i);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::size_t a, std::size_t b) { return notes[a].beat < notes[b].beat; });
    return chosen;
}

// Steps and mines with their times; heads get the time of their tail (their
// own tail_beat, else the next Tail on their column).
void timed_notes(const std::vector<chart::ChartNote>& notes, const std::vector<std::size_t>& chosen,
                 const NoteSelection& selection, const figures::ChartTiming& timing, std::vector<TimedNote>& steps,
                 std::vector<TimedNote>& mines) {
    std::vector<std::optional<std::size_t>> open_head(static_cast<std::size_t>(selection.columns));
    const chart::Rational* last_beat = nullptr;
    double last_seconds = 0;
    for (const std::size_t index : chosen) {
        const chart::ChartNote& note = notes[index];
        if (!last_beat || *last_beat != note.beat) {
            last_seconds = timing.seconds_at(note.beat);
            last_beat = &note.beat;
        }
        const auto column = static_cast<std::size_t>(note.column - selection.first_column);
        if (note.kind == NoteKind::Tail) {
            if (open_head[column]) steps[*open_head[column]].tail_seconds = last_seconds;
            open_head[column].reset();
            continue;
        }
        TimedNote timed{index, static_cast<int>(column), last_seconds};
        if (note.kind == NoteKind::Mine) {
            mines.push_back(timed);
            continue;
        }
        open_head[column].reset();
        if (is_head(note.kind) && note.tail_beat) {
            timed.tail_seconds = timing.seconds_at(*note.tail_beat);
        } else if (is_head(note.kind)) {
            open_head[column] = steps.size();
        }
        steps.push_back(timed);
    }
}

// Marks the rows after its head in which a hold is down, and the rows after
// a row in which it was down and did not end.
void mark_hold(std::vector<StepRow>& rows, std::size_t head_row, int column, double tail_seconds) {
    const auto bit = static_cast<std::uint8_t>(1U << column);
    for (std::size_t row = head_row + 1; row < rows.size(); ++row) {
        if (rows[row - 1].seconds + row_tolerance_seconds >= tail_seconds) break;
        rows[row].hold_allows_doublestep = true;
        if (rows[row].seconds > tail_seconds + row_tolerance_seconds) break;
        if (rows[row].stepped & bit) break;  // a step on the column ends the hold here
        rows[row].held |= bit;
        if (row == head_row + 1) rows[row].fresh_holds |= bit;
    }
}

}  // namespace

std::vector<StepRow> step_rows(const std::vector<chart::ChartNote>& notes, const NoteSelection& selection,
                               const figures::ChartTiming& timing,
                               const std::function<bool(const chart::Rational&)>& judged) {
    std::vector<TimedNote> steps, mines;
    steps.reserve(notes.size());
    timed_notes(notes, selected_notes(notes, selection, judged), selection, timing, steps, mines);

    std::vector<StepRow> rows;
    rows.reserve(steps.size());
    std::vector<std::size_t> step_row(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TimedNote& step = steps[i];
        if (rows.empty() || step.seconds > rows.back().seconds + row_tolerance_seconds) {
            rows.push_back(StepRow{notes[step.note].beat, step.seconds});
        }
        rows.back().stepped |= static_cast<std::uint8_t>(1U << step.column);
        step_row[i] = rows.size() - 1;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!std::isnan(steps[i].tail_seconds)) mark_hold(rows, step_row[i], steps[i].column, steps[i].tail_seconds);
    }
    for (const TimedNote& mine : mines) {
        const auto row = std::lower_bound(rows.begin(), rows.end(), mine.seconds, [](const StepRow& r, double s) {
            return r.seconds + row_tolerance_seconds < s;
        });
        if (row != rows.end()) row->mines |= static_cast<std::uint8_t>(1U << mine.column);
    }
    return rows;
}

}  // namespace qel::footplacement
