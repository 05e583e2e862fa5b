/*
 * Classifies a beat position by the coarsest note division that lands on it exactly, and gives
 * each class a fixed colour and label. The classification walks a table ordered from coarse to
 * fine and works on the fraction's denominator, so no rounding enters. Colour and label are plain
 * switches over the same enumeration, with a shared fallback after each.
 */
#include "drawing/Rhythm.h"

#include <array>
#include <cstdint>

namespace qel::drawing {

namespace {

// Each rhythm with the number of its notes to a beat, coarsest first.
constexpr std::array<std::pair<Rhythm, std::int64_t>, 8> divisions{{
    {Rhythm::Quarter, 1},
    {Rhythm::Eighth, 2},
    {Rhythm::Twelfth, 3},
    {Rhythm::Sixteenth, 4},
    {Rhythm::TwentyFourth, 6},
    {Rhythm::ThirtySecond, 8},
    {Rhythm::FortyEighth, 12},
    {Rhythm::SixtyFourth, 16},
}};

}  // namespace

Rhythm rhythm_of_beat(const chart::Rational& beat) {
    // beat * n is whole exactly when the denominator (in lowest terms)
    // divides n; a denominator beyond 64 bits divides none of them.
    if (!beat.fits_i64()) return Rhythm::Finer;
    const std::int64_t denominator = beat.denominator_i64();
    for (const auto& [rhythm, per_beat] : divisions) {
        // The first match wins, so the table must stay coarsest first: beat 7/3 has denominator 3,
        // which fails for 1 and 2 and matches 3, giving Twelfth, although 6 and 12 would match
        // too. Denominator 5 divides no entry and falls through to Finer.
        if (per_beat % denominator == 0) return rhythm;
    }
    return Rhythm::Finer;
}

QColor rhythm_colour(Rhythm rhythm) {
    switch (rhythm) {
    case Rhythm::Quarter:
        return {228, 38, 38};
    case Rhythm::Eighth:
        return {36, 104, 236};
    case Rhythm::Twelfth:
        return {160, 56, 216};
    case Rhythm::Sixteenth:
        return {240, 212, 32};
    case Rhythm::TwentyFourth:
        return {248, 128, 192};
    case Rhythm::ThirtySecond:
        return {248, 136, 24};
    case Rhythm::FortyEighth:
        return {32, 208, 224};
    case Rhythm::SixtyFourth:
        return {48, 192, 72};
    case Rhythm::Finer:
        break;
    }
    // Finer lands here, as would a value outside the enumeration. Without a default label,
    // compilers can warn when a new enumerator is not handled.
    return {150, 150, 150};
}

const char* rhythm_name(Rhythm rhythm) {
    switch (rhythm) {
    case Rhythm::Quarter:
        return "4th";
    case Rhythm::Eighth:
        return "8th";
    case Rhythm::Twelfth:
        return "12th";
    case Rhythm::Sixteenth:
        return "16th";
    case Rhythm::TwentyFourth:
        return "24th";
    case Rhythm::ThirtySecond:
        return "32nd";
    case Rhythm::FortyEighth:
        return "48th";
    case Rhythm::SixtyFourth:
        return "64th";
    case Rhythm::Finer:
        break;
    }
    return "finer";
}

}  // namespace qel::drawing
