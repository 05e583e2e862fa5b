/*
 * Checks exact fractions: how they are reduced, computed with, compared, parsed and turned into
 * text. The test around the 64-bit edge runs the same operations on GMP's own fractions and
 * compares the outcomes; the others state the expected values outright. A result past 64 bits
 * stays exact, and asking for its numerator as a 64-bit integer throws.
 */
#include "chart/Rational.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qel::chart {
namespace {

TEST(Rational, KeepsLowestTermsAndPositiveDenominator) {
    struct Case {
        long long num, den;
        const char* text;
    };
    // A minus sign ends up in the numerator, two cancel out, and zero loses whatever denominator
    // it was given: 6/-4 becomes -3/2.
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
    // 2 * (2^63 - 1) is 2^64 - 2, past the signed range, yet taking big away again brings back a
    // value that numerator_i64() can return.
    const Rational sum = big + big;
    EXPECT_EQ(sum.to_string(), "18446744073709551614");
    EXPECT_THROW(sum.numerator_i64(), std::overflow_error);
    EXPECT_EQ((sum - big).numerator_i64(), max);
    const Rational tiny(1, max);
    EXPECT_EQ((tiny * tiny).denominator().get_str(), "85070591730234615847396907784232501249");
}

// Values are held in 64-bit parts while they fit and by GMP otherwise. Every
// operation on values around that edge (INT64_MIN, whose negation does not
// fit, included) must agree with GMP's exact result, in lowest terms, and
// results that fit again must compare equal to values made directly.
TEST(Rational, AgreesWithGmpAcrossThe64BitEdge) {
    const long max = std::numeric_limits<long>::max();  // GMP's long: 64 bits here
    const long min = std::numeric_limits<long>::min();
    const mpz_class big = mpz_class(max) * 3;
    // The pairs mix small values, both ends of the 64-bit range and parts beyond it. {max - 1, 2}
    // is not in lowest terms: it comes down to 2^62 - 1 over 1.
    const std::vector<std::pair<mpz_class, mpz_class>> parts = {
        {0, 1},   {1, 1},    {-1, 1},      {max, 1}, {min, 1}, {max, max - 1}, {min, max},
        {1, max}, {-7, 192}, {max - 1, 2}, {big, 1}, {1, big}, {-big, 5},      {mpz_class(1) << 62, 3},
    };
    std::vector<Rational> values;
    std::vector<mpq_class> exact;
    for (const auto& [num, den] : parts) {
        values.emplace_back(num, den);
        exact.emplace_back(num, den);
        // GMP does not reduce a fraction built from two parts, and its arithmetic and comparison
        // expect reduced ones.
        exact.back().canonicalize();
    }
    auto same = [](const Rational& r, const mpq_class& q) {
        return r.to_string() == q.get_str() &&
               r.fits_i64() == (q.get_num().fits_slong_p() && q.get_den().fits_slong_p());
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_TRUE(same(-values[i], mpq_class(-exact[i]))) << values[i];
        for (std::size_t j = 0; j < values.size(); ++j) {
            const Rational& a = values[i];
            const Rational& b = values[j];
            SCOPED_TRACE(a.to_string() + " and " + b.to_string());
            // GMP's operators give unevaluated expressions; mpq_class(...) turns them into values.
            EXPECT_TRUE(same(a + b, mpq_class(exact[i] + exact[j])));
            EXPECT_TRUE(same(a - b, mpq_class(exact[i] - exact[j])));
            EXPECT_TRUE(same(a * b, mpq_class(exact[i] * exact[j])));
            // GMP stops the program on a division by zero, so zero divisors are left to the test
            // of that error above.
            if (sgn(exact[j]) != 0) {
                EXPECT_TRUE(same(a / b, mpq_class(exact[i] / exact[j])));
            }
            EXPECT_EQ(a < b, exact[i] < exact[j]);
            EXPECT_EQ(a == b, exact[i] == exact[j]);
            EXPECT_EQ((a + b) - b, a);  // back within 64 bits: one form only
        }
    }
    // Minus INT64_MIN is 2^63, one more than INT64_MAX, so it prints but does not fit; INT64_MIN
    // itself does.
    EXPECT_EQ(Rational(min, -1).to_string(), "9223372036854775808");
    EXPECT_THROW(Rational(min, -1).numerator_i64(), std::overflow_error);
    EXPECT_EQ(Rational(min).numerator_i64(), min);
}

TEST(Rational, OrdersByValue) {
    EXPECT_LT(Rational(1, 3), Rational(1, 2));
    EXPECT_GT(Rational(-1, 3), Rational(-1, 2));
    EXPECT_EQ(Rational(2, 4) <=> Rational(1, 2), std::strong_ordering::equal);
}

TEST(Rational, ParsesText) {
    EXPECT_EQ(Rational::parse("29/3"), Rational(29, 3));
    EXPECT_EQ(Rational::parse("-4/6"), Rational(-2, 3));
    EXPECT_EQ(Rational::parse("12"), Rational(12));
    // A sign may stand only once and only before the numerator, and both parts need digits.
    for (const char* bad : {"", "/", "1/", "/2", "1/-2", "a", "1.5", "--1"}) {
        EXPECT_THROW(Rational::parse(bad), std::invalid_argument) << bad;
    }
    // Well formed but without a value, so the error is that of a zero denominator, not of bad
    // text.
    EXPECT_THROW(Rational::parse("1/0"), std::domain_error);
}

}  // namespace
}  // namespace qel::chart
