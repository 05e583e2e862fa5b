#pragma once

// Findings placed in a chart: at a note's beat and row line, or on the chart
// as a whole (ChartChecks.cpp and the checks beside it).

#include "chart/ChartNote.h"
#include "chartcheck/ChartChecks.h"
#include "chartcheck/Finding.h"

#include <optional>
#include <string>

namespace qel::chartcheck::detail {

class ChartPlaces {
public:
    explicit ChartPlaces(const ChartToCheck& chart) : chart_(chart) {}

    // The finding at `beat` of `player`'s notes, on the line of that row.
    Finding at(const char* code, Level level, int player, const chart::Rational& beat, std::string sentence) const;
    // The finding about the whole chart, on the line its note data starts.
    Finding whole(const char* code, Level level, std::string sentence) const;

    // The line of `player`'s row at `beat`; none without rows or such a row.
    std::optional<int> line_of(int player, const chart::Rational& beat) const;

private:
    const ChartToCheck& chart_;
};

// The kinds a player steps on: taps, hold and roll heads, lifts.
bool is_step(chart::NoteKind kind);

// "column 2", "column 2 of player 2" (the second player's); columns from 0.
std::string column_text(const chart::ChartNote& note);

// "a tap", "a hold head", "a mine", ...
std::string kind_with_article(chart::NoteKind kind);

// "1 step", "3 steps".
std::string counted(std::size_t count, const char* one, const char* many);

}  // namespace qel::chartcheck::detail
