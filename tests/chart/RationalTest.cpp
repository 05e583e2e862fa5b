#include "chart/Rational.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace qel {
namespace {

TEST(Rational, KeepsLowestTermsAndPositiveDenominator) {
    struct Case {
        long long num, den;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, "0"}, {0, -3, "0"}, {6, 4, "3/2"}, {-6, 4, "-3/2"}, {6, -4, "-3/2"}, {-6, -4, "3/2"}, {48, 192, "1/4"},
    };
    for (const auto& c : cases) {
        const Rational r(c.num, c.den);
        EXPECT_EQ(r.to_string(), c.text) << c.num << "/" << c.den;
        EXPECT_GT(r.denominator(), 0);
    }
    EXPECT_EQ(Rational().to_string(), "0");
    EXPECT_EQ(Rational(0, 7).denominator(), 1);
}

TEST(Rational, ZeroDenominatorIsAnError) {
    EXPECT_THROW(Rational(1, 0), std::domain_error);
    EXPECT_THROW(Rational(3) / Rational(0), std::domain_error);
}

TEST(Rational, ArithmeticIsExact) {
    EXPECT_EQ(Rational(1, 3) + Rational(1, 6), Rational(1, 2));
    EXPECT_EQ(Rational(1, 3) - Rational(1, 2), Rational(-1, 6));
    EXPECT_EQ(Rational(2, 3) * Rational(9, 4), Rational(3, 2));
    EXPECT_EQ(Rational(2, 3) / Rational(4, 9), Rational(3, 2));
    EXPECT_EQ(-Rational(5, 7), Rational(-5, 7));
    // A thousand steps of 1/192 land exactly, with no drift.
    Rational sum;
    for (int i = 0; i < 1920; ++i) sum += Rational(1, 192);
    EXPECT_EQ(sum, Rational(10));
}

TEST(Rational, NeverOverflows) {
    const long long max = std::numeric_limits<long long>::max();
    const Rational big(max);
    const Rational sum = big + big;
    EXPECT_EQ(sum.to_string(), "18446744073709551614");
    EXPECT_THROW(sum.numerator_i64(), std::overflow_error);
    EXPECT_EQ((sum - big).numerator_i64(), max);
    const Rational tiny(1, max);
    EXPECT_EQ((tiny * tiny).denominator().get_str(), "85070591730234615847396907784232501249");
}

TEST(Rational, OrdersByValue) {
    EXPECT_LT(Rational(1, 3), Rational(1, 2));
    EXPECT_GT(Rational(-1, 3), Rational(-1, 2));
    EXPECT_EQ(Rational(2, 4) <=> Rational(1, 2), std::strong_ordering::equal);
}

TEST(Rational, FloorRoundsDown) {
    EXPECT_EQ(Rational(7, 2).floor(), 3);
    EXPECT_EQ(Rational(-7, 2).floor(), -4);
    EXPECT_EQ(Rational(8, 2).floor(), 4);
}

TEST(Rational, ParsesText) {
    EXPECT_EQ(Rational::parse("29/3"), Rational(29, 3));
    EXPECT_EQ(Rational::parse("-4/6"), Rational(-2, 3));
    EXPECT_EQ(Rational::parse("12"), Rational(12));
    for (const char* bad : {"", "/", "1/", "/2", "1/-2", "a", "1.5", "1/0", "--1"}) {
        EXPECT_ANY_THROW(Rational::parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace qel
