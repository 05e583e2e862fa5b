#pragma once

#include "chart/Rational.h"

#include <QColor>

namespace qel::drawing {

// A note's rhythm: the coarsest division of the beat that places it exactly.
// Quarter is on a beat, Eighth on a half beat, and so on; Finer is any place
// that a 64th does not reach (e.g. a 96th or a 192nd).
enum class Rhythm : unsigned char {
    Quarter,
    Eighth,
    Twelfth,
    Sixteenth,
    TwentyFourth,
    ThirtySecond,
    FortyEighth,
    SixtyFourth,
    Finer,
};

// The rhythm of a note at `beat`: 4th when beat*1 is whole, 8th when beat*2
// is, 12th beat*3, 16th beat*4, 24th beat*6, 32nd beat*8, 48th beat*12, 64th
// beat*16; otherwise Finer. Exact, whatever the size of the fraction.
Rhythm rhythm_of_beat(const chart::Rational& beat);

// The colour chart authors know each rhythm by: 4th red, 8th blue, 12th
// purple, 16th yellow, 24th pink, 32nd orange, 48th cyan, 64th green, finer
// grey.
QColor rhythm_colour(Rhythm rhythm);

// The rhythm's name as authors write it ("4th", "12th", ..., "finer").
const char* rhythm_name(Rhythm rhythm);

}  // namespace qel::drawing
