#include "drawing/Rhythm.h"

#include <gtest/gtest.h>

namespace {

using qel::chart::Rational;
using qel::drawing::Rhythm;

TEST(RhythmTest, IsTheCoarsestDivisionThatPlacesTheBeat) {
    const struct {
        Rational beat;
        Rhythm rhythm;
    } cases[] = {
        {Rational(0), Rhythm::Quarter},
        {Rational(7), Rhythm::Quarter},
        {Rational(7, 2), Rhythm::Eighth},
        {Rational(5, 3), Rhythm::Twelfth},
        {Rational(3, 4), Rhythm::Sixteenth},
        {Rational(1, 6), Rhythm::TwentyFourth},
        {Rational(13, 8), Rhythm::ThirtySecond},
        {Rational(5, 12), Rhythm::FortyEighth},
        {Rational(3, 16), Rhythm::SixtyFourth},
        {Rational(1, 24), Rhythm::Finer},  // a 96th
        {Rational(1, 48), Rhythm::Finer},  // a 192nd
        {Rational(1, 5), Rhythm::Finer},
        // A denominator beyond 64 bits is held by GMP.
        {Rational(1) / Rational(mpz_class("1180591620717411303424"), mpz_class(1)), Rhythm::Finer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qel::drawing::rhythm_of_beat(c.beat), c.rhythm) << c.beat;
    }
}

// The colours authors know each rhythm by, as ranges of hue (degrees) that a
// reader names the same: 4th red, 8th blue, 12th purple, 16th yellow, 24th
// pink, 32nd orange, 48th cyan, 64th green; finer notes grey (no hue).
TEST(RhythmTest, ColoursAreTheOnesAuthorsKnow) {
    const struct {
        Rhythm rhythm;
        int hue_from, hue_to;
    } cases[] = {
        {Rhythm::Quarter, -10, 10},      {Rhythm::Eighth, 205, 235},       {Rhythm::Twelfth, 265, 295},
        {Rhythm::Sixteenth, 45, 60},     {Rhythm::TwentyFourth, 315, 340}, {Rhythm::ThirtySecond, 20, 40},
        {Rhythm::FortyEighth, 175, 195}, {Rhythm::SixtyFourth, 115, 145},
    };
    for (const auto& c : cases) {
        const QColor colour = qel::drawing::rhythm_colour(c.rhythm);
        int hue = colour.hslHue();
        if (hue > 350) hue -= 360;
        EXPECT_GE(hue, c.hue_from) << qel::drawing::rhythm_name(c.rhythm);
        EXPECT_LE(hue, c.hue_to) << qel::drawing::rhythm_name(c.rhythm);
        EXPECT_GT(colour.hslSaturation(), 150) << qel::drawing::rhythm_name(c.rhythm);
    }
    EXPECT_EQ(qel::drawing::rhythm_colour(Rhythm::Finer).hslSaturation(), 0);
}

}  // namespace
