// Reading and writing the [numerator, denominator] pairs and whole numbers of
// chart data.

#include "convert/ChartData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <limits>

namespace qel::convert {
namespace {

// Tables of JSON text and expected results pin down how rational_from_json and count_from_json
// read numbers without losing a digit, and how rational_to_json writes them. Each row is parsed
// first and then handed over with a path such as noteData[3].len, which heads the error message.
// PairCase serves the readings that succeed, while ErrorCase is shared by the refusals of pairs
// and of counts. The writing test covers the opposite direction, and a round trip joins the two.
// The tests share no state, so their order does not matter.
struct PairCase {
    const char* json;
    // A whole value has no denominator here: [0, 7] gives "0", not "0/1".
    const char* expected;  // Rational::to_string of the value read
};

TEST(RationalFromJson, ReadsPairsAndNormalisesThem) {
    // The last row would catch a detour through double: both numbers would round to 2^64 and the
    // value would become 1.
    const PairCase cases[] = {
        {"[3, 2]", "3/2"},
        {"[0, 1]", "0"},
        {"[-3, 2]", "-3/2"},
        {"[6, 4]", "3/2"},  // not in lowest terms
        {"[0, 7]", "0"},
        {"[1, -2]", "-1/2"},  // negative denominator
        {"[-4, -6]", "2/3"},
        {"[4.0, 2]", "2"},  // a whole floating-point value is exact
        {"[9007199254740991.0, 1]", "9007199254740991"},  // 2^53 - 1, still exact
        {"[18446744073709551615, 1]", "18446744073709551615"},  // uint64 maximum
        {"[-9223372036854775808, 9223372036854775807]", "-9223372036854775808/9223372036854775807"},
        {"[18446744073709551615, 18446744073709551614]", "18446744073709551615/18446744073709551614"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Comparing text rather than two Rationals also checks the sign and the lowest terms: [-4,
        // -6] must come out as "2/3".
        EXPECT_EQ(rational_from_json(ordered_json::parse(c.json), "x").to_string(), c.expected);
    }
}

struct ErrorCase {
    const char* json;
    // The whole of what(). An index after the path, as in len[1], names the faulty element;
    // without one the pair itself is at fault. The value after "got" is in compact form, so [1, 2,
    // 3] appears as [1,2,3].
    const char* message;
};

TEST(RationalFromJson, RejectsWhatIsNotTwoWholeNumbersWithNonZeroDenominator) {
    // Floating-point values stop at 2^53 - 1 because 2^53 is also what 2^53 + 1 rounds to: once
    // parsed, the two cannot be told apart.
    const ErrorCase cases[] = {
        {"[1, 0]", "noteData[3].len: denominator is zero"},
        {"[0, 0]", "noteData[3].len: denominator is zero"},
        {"[1]", "noteData[3].len: expected [numerator, denominator], got [1]"},
        {"[1, 2, 3]", "noteData[3].len: expected [numerator, denominator], got [1,2,3]"},
        {"[]", "noteData[3].len: expected [numerator, denominator], got []"},
        {"\"3/2\"", "noteData[3].len: expected [numerator, denominator], got \"3/2\""},
        {"{\"0\": 1, \"1\": 2}", "noteData[3].len: expected [numerator, denominator], got {\"0\":1,\"1\":2}"},
        {"null", "noteData[3].len: expected [numerator, denominator], got null"},
        {"[1.5, 2]", "noteData[3].len[0]: expected a whole number, got 1.5"},
        {"[1, 0.5]", "noteData[3].len[1]: expected a whole number, got 0.5"},
        {"[\"1\", 2]", "noteData[3].len[0]: expected a whole number, got \"1\""},
        {"[true, 2]", "noteData[3].len[0]: expected a whole number, got true"},
        {"[null, 2]", "noteData[3].len[0]: expected a whole number, got null"},
        {"[[1], 2]", "noteData[3].len[0]: expected a whole number, got [1]"},
        // Beyond 64 bits the JSON layer keeps only a double: digits may be lost.
        {"[18446744073709551616, 1]",
         "noteData[3].len[0]: the number 1.8446744073709552e+19 is too large to be read exactly"},
        {"[1, 1e300]", "noteData[3].len[1]: the number 1e+300 is too large to be read exactly"},
        {"[9007199254740993.0, 1]",  // reads as 2^53
         "noteData[3].len[0]: the number 9.007199254740992e+15 is too large to be read exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            rational_from_json(ordered_json::parse(c.json), "noteData[3].len");
            // Reached only if the call returns. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const ChartDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(RationalToJson, WritesLowestTermsAndRefusesToLoseDigits) {
    EXPECT_EQ(rational_to_json(chart::Rational(3, 2)).dump(), "[3,2]");
    EXPECT_EQ(rational_to_json(chart::Rational(-6, 4)).dump(), "[-3,2]");
    EXPECT_EQ(rational_to_json(chart::Rational(0)).dump(), "[0,1]");

    // mpz_class can be built from a long but not from a long long, hence these limits; the
    // expected texts below need a long of 64 bits.
    const mpz_class int64_max(std::numeric_limits<long>::max());
    const mpz_class int64_min(std::numeric_limits<long>::min());
    EXPECT_EQ(rational_to_json(chart::Rational(int64_max, 1)).dump(), "[9223372036854775807,1]");
    EXPECT_EQ(rational_to_json(chart::Rational(int64_min, int64_max)).dump(),
              "[-9223372036854775808,9223372036854775807]");
    // The sum is made in mpz_class, so it cannot overflow. The writer's range is narrower than the
    // reader's: 2^63 is refused here, though 2^64 - 1 can be read.
    EXPECT_THROW(rational_to_json(chart::Rational(int64_max + 1, 1)), ChartDataError);
    EXPECT_THROW(rational_to_json(chart::Rational(int64_min - 1, 1)), ChartDataError);
    // With a numerator of 1 nothing cancels, so the denominator alone must cause the refusal.
    EXPECT_THROW(rational_to_json(chart::Rational(mpz_class(1), int64_max + 2)), ChartDataError);
}

TEST(RationalJson, WrittenPairsReadBackUnchanged) {
    for (const chart::Rational& value :
         {chart::Rational(0), chart::Rational(7, 3), chart::Rational(-1, 48), chart::Rational(1000000007, 192)}) {
        EXPECT_EQ(rational_from_json(rational_to_json(value), "x"), value) << value;
    }
}

TEST(CountFromJson, AcceptsOnlyWholeNumbersFromZeroToIntMax) {
    EXPECT_EQ(count_from_json(ordered_json::parse("0"), "tracks"), 0);
    EXPECT_EQ(count_from_json(ordered_json::parse("4"), "tracks"), 4);
    EXPECT_EQ(count_from_json(ordered_json::parse("8.0"), "tracks"), 8);
    EXPECT_EQ(count_from_json(ordered_json(INT_MAX), "tracks"), INT_MAX);

    // 2147483648 is INT_MAX + 1. The unsigned 64-bit maximum is known exactly and fails only the
    // range check, whereas 1e20 is a floating-point value and is refused as inexact before its
    // range matters.
    const ErrorCase cases[] = {
        {"-1", "tracks: must not be negative, got -1"},
        {"4.5", "tracks: expected a whole number, got 4.5"},
        {"\"4\"", "tracks: expected a whole number, got \"4\""},
        {"2147483648", "tracks: is too large, got 2147483648"},
        {"18446744073709551615", "tracks: is too large, got 18446744073709551615"},
        {"1e20", "tracks: the number 1e+20 is too large to be read exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            count_from_json(ordered_json::parse(c.json), "tracks");
            ADD_FAILURE() << "no error";
        } catch (const ChartDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace qel::convert
