#pragma once

// The figures chart authors quote about a chart: how many notes of each kind,
// jumps and hands, measures, density and the stream breakdown.

#include "chart/ChartNote.h"
#include "figures/ChartTiming.h"
#include "figures/StreamBreakdown.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::figures {

// The density graph shows measures with at least this many notes apart, as
// stream.
inline constexpr int stream_measure_notes = 16;

// How a chart's notes fall to its players and how many measures its note
// text has: what the notes alone do not tell.
struct ChartLayout {
    // For a couple style, the columns of each player
    // (simfile::couple_player_columns): the first player has columns 0 to
    // player_columns - 1, the second the rest. 0: the players are the note
    // sections (ChartNote::player).
    int player_columns = 0;
    // The measures of the note text, empty trailing ones included; 0 when
    // there is none (chart data): up to the chart's end.
    std::int64_t text_measures = 0;
};

// Figures of one chart; README.md ("Chart figures") defines each.
struct ChartFigures {
    std::int64_t notes = 0, holds = 0, rolls = 0, mines = 0;
    std::array<std::int64_t, 2> jumps{}, hands{};  // per player (index 0 first player, 1 second player)
    bool second_player = false;  // a couple style, or some note belongs to the second player
    int measures = 0;
    std::vector<int> notes_per_measure;  // one per measure
    std::vector<int> stream_rows_per_measure;  // one per measure of the note text (at least `measures`)
    StreamBreakdown breakdown;  // from stream_rows_per_measure
    std::optional<double> seconds;  // when timing is known
    std::vector<double> notes_per_second;  // one per measure when timing is known, else empty
    std::optional<double> peak_nps;  // when timing is known
};

// The most measures a chart may reach for its figures (a chart of 2^24
// measures lasts months); beyond it chart_figures refuses the chart rather
// than keep a count for every measure.
inline constexpr std::int64_t max_figure_measures = std::int64_t{1} << 24;

// The figures of a chart's notes, in any order; tails may come as notes of
// their own (as the SM reader gives them) or as the tail_beat of their heads
// (as the grouping pass joins them), or both (as chart data gives them).
// `timing` (may be null) adds the figures in seconds, and the notes it does
// not judge (ChartTiming::judged) are not hit: not among the notes, jumps,
// hands, stream rows and notes per measure or second; `layout` tells the
// players apart and the measures the breakdown runs over. Throws
// std::invalid_argument for a note or tail before beat 0 and for a chart
// reaching past max_figure_measures.
ChartFigures chart_figures(const std::vector<chart::ChartNote>& notes, const ChartTiming* timing,
                           const ChartLayout& layout = {});

}  // namespace qel::figures
