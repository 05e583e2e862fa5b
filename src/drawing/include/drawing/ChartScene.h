#pragma once

#include "chart/ChartNote.h"
#include "drawing/PadLayout.h"
#include "drawing/Rhythm.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qel::drawing {

// One note as the notefield draws it. A hold or roll head carries the beat of
// its tail; every other note has tail == beat.
struct SceneNote {
    double beat = 0;
    double tail = 0;
    chart::NoteKind kind = chart::NoteKind::Tap;
    Rhythm rhythm = Rhythm::Quarter;
    std::uint8_t player = 0;  // 0 first player, 1 second player
    int column = 0;

    bool has_body() const { return tail > beat; }
};

// The notes of one chart, prepared once for drawing any part of it quickly:
// sorted by beat, hold and roll heads joined to their tails, kinds that the
// notefield shows kept (taps, hold and roll heads, mines, lifts, fakes; tails
// become the end of their head's body, keysounds and attacks are not drawn).
// A part of the chart costs only the notes inside it: lookups are binary
// searches over the sorted notes.
class ChartScene {
public:
    ChartScene() = default;
    // `columns`: the chart's columns. `second_pad_column`: the first column
    // of a second pad (doubles, couples: columns / 2), or 0 when the chart is
    // played on one pad. Heads may come joined (tail_beat set) or followed by
    // their Tail notes, in any order; a tail without a head is left out, and
    // so are notes in columns outside the chart (counted, see
    // notes_outside_columns).
    ChartScene(const std::vector<chart::ChartNote>& notes, int columns, int second_pad_column = 0);
    // The same, in a layout's columns and pads, each column drawn in its
    // shape (pad_layout gives the layout of a steps type).
    ChartScene(const std::vector<chart::ChartNote>& notes, PadLayout layout);

    const PadLayout& pad_layout() const { return pad_layout_; }
    int columns() const { return pad_layout_.columns(); }
    int second_pad_column() const { return pad_layout_.second_pad_column(); }
    // The notes sorted by beat (then by column).
    const std::vector<SceneNote>& notes() const { return notes_; }
    // The last beat that holds a note or the end of a body; 0 without notes.
    double last_beat() const { return last_beat_; }
    // Measures of four beats up to the one holding last_beat(); 0 without notes.
    std::int64_t measures() const { return measures_; }
    std::size_t notes_outside_columns() const { return outside_columns_; }

    // The notes whose beat lies in [from, to), in beat order.
    std::span<const SceneNote> notes_between(double from, double to) const;
    // Calls visit(note) for every note with a body that overlaps [from, to]
    // (head before `to`, tail after `from`), in the order of their heads.
    template <class Visit>
    void for_each_body_between(double from, double to, Visit visit) const;

private:
    std::vector<SceneNote> notes_;
    std::vector<std::uint32_t> bodies_;  // indices of notes with a body, by head
    std::vector<double> bodies_max_tail_;  // the latest tail among bodies_[0..i]
    PadLayout pad_layout_;
    double last_beat_ = 0;
    std::int64_t measures_ = 0;
    std::size_t outside_columns_ = 0;
};

// The column where a second pad starts for a steps type played on two pads
// ("double", "couple" or "routine" in its name, e.g. "dance-double",
// "qel-double"), else 0.
int second_pad_column(std::string_view steps_type, int columns);

template <class Visit>
void ChartScene::for_each_body_between(double from, double to, Visit visit) const {
    // bodies_max_tail_ never decreases, so the first body that can reach
    // `from` is found by binary search; from there the heads are in order.
    auto first = std::upper_bound(bodies_max_tail_.begin(), bodies_max_tail_.end(), from);
    for (auto i = static_cast<std::size_t>(first - bodies_max_tail_.begin()); i < bodies_.size(); ++i) {
        const SceneNote& note = notes_[bodies_[i]];
        if (note.beat >= to) break;
        if (note.tail > from) visit(note);
    }
}

}  // namespace qel::drawing
