#pragma once

#include "chart/Rational.h"

#include <optional>
#include <string>
#include <string_view>

namespace qel::chartcheck {

// How much a finding matters before an upload: an error plays wrong, a
// warning is very likely a mistake, a note is worth knowing.
enum class Level { Error, Warning, Note };

// "error", "warning", "note".
std::string_view level_name(Level level);

// One thing a check found in a chart or in its file's timing.
struct Finding {
    std::string code;  // "note-in-hold", "mine-near-step", ...
    Level level = Level::Note;
    // Where: the beat of the note, row or timing entry; none for a chart or
    // its file as a whole.
    std::optional<chart::Rational> beat;
    std::optional<int> line;  // the file's line, where there is one
    std::string sentence;  // what was found, for a person, without a final stop
    int chart = 0;  // the chart's place in its file (from 1); 0 for the file's timing

    bool counts_against() const { return level != Level::Note; }  // an error or a warning
};

// The measure of a beat, counted from 0, four beats each (beat -1 is in
// measure -1), exact whatever its size, and the beat within it, from 0 up to
// but not including 4.
mpz_class measure_of(const chart::Rational& beat);
chart::Rational beat_in_measure(const chart::Rational& beat);

// The order findings are given in: those without a place first, then by beat.
bool placed_before(const Finding& a, const Finding& b);

// "measure 12 beat 3/4", "measure 0 beat 0"; as the finding texts write places.
std::string place_text(const chart::Rational& beat);

// One line: level, code, the place when there is one, the line when there is
// one, and the sentence:
//   "warning mine-near-step measure 12 beat 3/4 (line 88): a mine 40 ms before a tap on column 2"
//   "error empty-chart (line 7): the chart has no steps"
std::string finding_text(const Finding& finding);

}  // namespace qel::chartcheck
