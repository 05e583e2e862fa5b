#pragma once

// Two charts compared note by note: what the second chart added, removed and
// changed, in which measures, whether their timing differs, and the figures
// of both.

#include "chart/ChartNote.h"
#include "figures/ChartFigures.h"
#include "figures/ChartTiming.h"

#include <optional>
#include <vector>

namespace qel::chartdiff {

// The beats of a measure: measure m holds the beats from 4m up to 4m + 4.
inline constexpr int beats_per_measure = 4;

// A note at the same place (player, beat, column) in both charts that differs
// there: its kind, or the length of a hold or roll.
struct NoteChange {
    chart::ChartNote a;  // as the first chart has it
    chart::ChartNote b;  // as the second chart has it
};

// What changed in one measure, counted from 0: notes the second chart has and
// the first has not (added), the other way round (removed), and notes that
// both have in another kind or length (changed).
struct MeasureChange {
    int measure = 0;
    int added = 0;
    int removed = 0;
    int changed = 0;

    friend bool operator==(const MeasureChange&, const MeasureChange&) = default;
};

// The differences between a chart A and a chart B. Every list is in order of
// beat, player and column.
struct ChartDiff {
    std::vector<chart::ChartNote> only_in_a;
    std::vector<chart::ChartNote> only_in_b;
    std::vector<NoteChange> kind_changed;  // the same place, another kind
    std::vector<NoteChange> length_changed;  // the same place and kind (hold or roll), another length
    std::vector<MeasureChange> measures;  // the measures that differ, in order
    // Whether the BPM changes, stops or offset differ; nullopt when either
    // chart has no timing (chart data has none).
    std::optional<bool> timing_differs;
    figures::ChartFigures figures_a;
    figures::ChartFigures figures_b;

    // True when any note differs or the timing differs.
    bool charts_differ() const;
};

// Compares chart A's notes with chart B's, matched on player, beat and column
// in one pass over both (a list not yet in order of beat, player and column is
// put in that order first). Each note carries its hold's or roll's length as
// its tail_beat; a tail that ends a head of its chart is read as part of that
// head (chart data gives both), while a tail that ends none is compared as a
// note of its own. A change counts in the measure of its beat. Either timing
// may be null; the layouts are those the figures of each chart take. Throws
// std::invalid_argument as figures::chart_figures does, for a note before
// beat 0 or a chart too long for its figures.
ChartDiff compare_charts(const std::vector<chart::ChartNote>& a, const figures::ChartTiming* timing_a,
                         const std::vector<chart::ChartNote>& b, const figures::ChartTiming* timing_b,
                         const figures::ChartLayout& layout_a = {}, const figures::ChartLayout& layout_b = {});

// Whether two timings differ in a BPM change, a stop, a delay, a warp, a fake
// segment or the offset, as each holds them in effect (ChartTiming's lists).
bool timings_differ(const figures::ChartTiming& a, const figures::ChartTiming& b);

}  // namespace qel::chartdiff
