/*
 * Runs the checks on one chart's notes and rows and returns their findings in chart order.
 * check_chart builds one ChartPlaces, which puts the beat and line on a finding, and one
 * column-sorted index of the notes, which the hold and mine checks share. The checks then append
 * to the same vector in turn, and a stable sort by beat at the end sets the final order. The
 * checks defined here work without the chart's timing.
 */
#include "chartcheck/ChartChecks.h"

#include "ChartPlaces.h"
#include "NoteChecks.h"
#include "convert/LeftOutNotes.h"
#include "simfile/StepsTypes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qel::chartcheck {
namespace {

using chart::ChartNote;
using detail::ChartPlaces;

// A chart of only mines, fakes or tails is reported too, since is_step counts none of these. So is
// a chart with no notes, as any_of is false on an empty range.
void check_empty(const ChartToCheck& chart, const ChartPlaces& places, std::vector<Finding>& out) {
    if (std::any_of(chart.notes.begin(), chart.notes.end(), [](const ChartNote& n) { return detail::is_step(n.kind); }))
        return;
    out.push_back(places.whole("empty-chart", Level::Error, "the chart has no steps (taps, holds, rolls or lifts)"));
}

// "the 4 columns of dance-single", or of the chart when its steps type does
// not say (its first row does).
std::string columns_text(const ChartToCheck& chart) {
    const std::string of = simfile::steps_type_columns(chart.steps_type) ? "of " + chart.steps_type : "of the chart";
    return "the " + std::to_string(chart.columns) + " columns " + of;
}

void check_row_widths(const ChartToCheck& chart, const ChartPlaces& places, std::vector<Finding>& out) {
    const auto columns = static_cast<std::size_t>(chart.columns);
    // Wider and narrower rows are reported apart, so a chart gets at most two findings here. With
    // 4 columns, rows of 4, 6, 3 and 6 cells give one finding for two wider rows, the first with 6
    // cells, and one for a single narrower row with 3.
    for (const bool wider : {true, false}) {
        const auto differs = [&](const simfile::NoteRow& row) {
            return wider ? row.cells > columns : row.cells < columns;
        };
        const auto first = std::find_if(chart.rows.begin(), chart.rows.end(), differs);
        if (first == chart.rows.end()) continue;
        // Counting can start at first, since find_if has shown that no row before it differs.
        const auto count = static_cast<std::size_t>(std::count_if(first, chart.rows.end(), differs));
        std::string sentence = detail::counted(count, "row has ", "rows have ") + (wider ? "more" : "fewer") +
                               " cells than " + columns_text(chart) + ", the first " +
                               detail::counted(first->cells, "cell", "cells");
        sentence += wider ? ": the notes beyond the columns are left out" : ": the missing cells are empty";
        out.push_back(places.at("columns", Level::Error, first->player, first->beat, std::move(sentence)));
    }
}

void check_service_drops(const ChartToCheck& chart, const ChartPlaces& places, std::vector<Finding>& out) {
    const convert::LeftOutNotes left_out(chart.notes);
    if (left_out.none()) return;
    const ChartNote* first = nullptr;
    // The notes run player by player, so the first left-out note in the vector need not be the
    // earliest: one of player 1 at beat 2 wins over one of player 0 at beat 8. On equal beats the
    // lower player wins. The code after the loop dereferences first, so it relies on none() being
    // false only when some note's kind is left out.
    for (const ChartNote& note : chart.notes) {
        if (!convert::LeftOutNotes::left_out(note.kind)) continue;
        if (!first || note.beat < first->beat || (note.beat == first->beat && note.player < first->player))
            first = &note;
    }
    out.push_back(places.at("service-drops", Level::Note, first->player, first->beat, left_out.warning()));
}

}  // namespace

namespace detail {

std::vector<std::size_t> by_column(const std::vector<ChartNote>& notes) {
    // A stable counting sort by player and column (a chart has few of them),
    // then each column's run by beat: the notes as read come in beat order
    // within each player, so that is only a check.
    std::map<std::pair<int, int>, std::size_t> next;  // (player, column) -> where its next note goes
    for (const ChartNote& note : notes) ++next[{note.player, note.column}];
    std::size_t start = 0;
    // Turns each count into the start of its column's run: exchange stores the running total and
    // hands back the old count to add. Notes in columns 0, 1, 0 give counts 2 and 1, so starts 0
    // and 2, and the loop below fills order with 0, 2, 1.
    for (auto& [key, count] : next) start += std::exchange(count, start);
    std::vector<std::size_t> order(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) order[next.find({notes[i].player, notes[i].column})->second++] = i;
    const auto by_beat = [&](std::size_t a, std::size_t b) { return notes[a].beat < notes[b].beat; };
    for (auto run = order.begin(); run != order.end();) {
        const ChartNote& first = notes[*run];
        const auto end = std::find_if(run, order.end(), [&](std::size_t i) {
            return notes[i].player != first.player || notes[i].column != first.column;
        });
        // Stable, so notes on the same beat keep the order they were read in.
        if (!std::is_sorted(run, end, by_beat)) std::stable_sort(run, end, by_beat);
        run = end;
    }
    return order;
}

}  // namespace detail

std::vector<Finding> check_chart(const ChartToCheck& chart) {
    const ChartPlaces places(chart);
    const std::vector<std::size_t> order = detail::by_column(chart.notes);
    std::vector<Finding> findings;
    check_empty(chart, places, findings);
    check_row_widths(chart, places, findings);
    detail::check_holds(chart, places, order, findings);
    detail::check_mines_near_steps(chart, places, order, findings);
    detail::check_before_music(chart, places, findings);
    check_service_drops(chart, places, findings);
    // Findings without a beat go first. On one beat, findings keep the order of the calls above,
    // so reordering those calls changes the output.
    std::stable_sort(findings.begin(), findings.end(), placed_before);
    return findings;
}

}  // namespace qel::chartcheck
