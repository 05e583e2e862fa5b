// Millisecond offsets to the SM OFFSET text in seconds.

#include "timing/Offset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace qel::timing {
namespace {

using nlohmann::ordered_json;

struct OffsetCase {
    // Held as JSON so that one table can take integers, floating-point values and texts: 250 and
    // "250" are different inputs.
    ordered_json milliseconds;
    const char* seconds;
};

void expect_all(std::initializer_list<OffsetCase> cases) {
    for (const auto& c : cases) {
        // The dumped input tells which row of the table failed.
        EXPECT_EQ(offset_ms_to_seconds(c.milliseconds), c.seconds) << c.milliseconds.dump();
    }
}

// The decimal point moves three places and trailing zeros go: -12340 becomes -12.340, then -12.34.
// The last three rows are the limits of signed and unsigned 64-bit integers, which a double could
// not hold exactly.
TEST(OffsetMsToSeconds, WholeNumbers) {
    expect_all({
        {0, "0"},
        {1, "0.001"},
        {100, "0.1"},
        {123, "0.123"},
        {250, "0.25"},
        {1000, "1"},
        {-9, "-0.009"},
        {-1000, "-1"},
        {-999, "-0.999"},
        {1001, "1.001"},
        {-12340, "-12.34"},
        {3600000, "3600"},
        {ordered_json::parse("9223372036854775807"), "9223372036854775.807"},
        {ordered_json::parse("-9223372036854775808"), "-9223372036854775.808"},
        {ordered_json::parse("18446744073709551615"), "18446744073709551.615"},
    });
}

// Texts are shifted digit by digit whatever their length. Surrounding whitespace, a plus sign,
// leading zeros and a point with digits on one side only are accepted, and a zero loses its minus
// sign.
TEST(OffsetMsToSeconds, DecimalTextsOfAnySize) {
    expect_all({
        {"0", "0"},
        {"-1234", "-1.234"},
        {"250", "0.25"},
        {"12.5", "0.0125"},
        {"  7 ", "0.007"},
        {"\t-60\r\n", "-0.06"},
        {"+5", "0.005"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"007", "0.007"},
        {"-000.500", "-0.0005"},
        {".5", "0.0005"},
        {"5.", "0.005"},
        {"0.0001", "0.0000001"},
        // 28 digits, and beyond what any fixed-size integer holds.
        {"1234567890123456789012345678", "1234567890123456789012345.678"},
        {"-1000000000000000000000000000", "-1000000000000000000000000"},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567.89"},
        {"-0.00000000000000000000000000000000000001", "-0.00000000000000000000000000000000000000001"},
        {"98765432109876543210987654321.123456789", "98765432109876543210987654.321123456789"},
    });
}

// The result never uses an exponent, even where the input did: 1e-7 ms is written out as
// 0.0000000001, and 2.5e2 is 250 ms, so 0.25.
TEST(OffsetMsToSeconds, FloatingPointValuesUseTheirShortestDecimalText) {
    expect_all({
        {12.5, "0.0125"},
        {-0.5, "-0.0005"},
        {0.1, "0.0001"},  // not 0.000100000000000000005551...
        {1500.0, "1.5"},
        {-0.0, "0"},
        {123456.789, "123.456789"},
        {1e-7, "0.0000000001"},
        {9007199254740991.0, "9007199254740.991"},  // 2^53 - 1: still exact
        {ordered_json::parse("-33.333"), "-0.033333"},
        {ordered_json::parse("2.5e2"), "0.25"},
    });
}

// The first two values lie one beyond the unsigned maximum and one below the signed minimum. The
// last is 2^53, the first double that a neighbouring integer, 2^53 + 1, also rounds to, so the
// number once written can no longer be told; 2^53 - 1 is still accepted above.
TEST(OffsetMsToSeconds, RefusesNumbersThatMayHaveLostDigits) {
    // Beyond 64 bits the JSON layer holds only a double.
    for (const char* json : {"18446744073709551616", "-9223372036854775809", "1e300", "9007199254740992.0"}) {
        try {
            offset_ms_to_seconds(ordered_json::parse(json));
            ADD_FAILURE() << json << ": no error";
        } catch (const std::invalid_argument& e) {
            // The message is checked as well as the type, because a value that is no number is
            // refused with std::invalid_argument too.
            EXPECT_NE(std::string(e.what()).find("too large to be read exactly"), std::string::npos) << e.what();
        }
    }
}

TEST(OffsetMsToSeconds, RefusesWhatIsNotANumber) {
    // An exponent is refused in a text ("1e3") though a JSON number may have one, and an array is
    // refused even when its one element is a number.
    const ordered_json values[] = {
        ordered_json(true),
        ordered_json(nullptr),
        ordered_json::object(),
        ordered_json::array({1}),
        "",
        " ",
        "abc",
        "1e3",
        "1.2.3",
        "--1",
        "+-1",
        "1 2",
        "NaN",
        "Infinity",
        "0x10",
        "1,5",
        "-",
        ".",
        ordered_json(std::nan("")),
        ordered_json(INFINITY),
    };
    for (const auto& value : values) {
        // NaN and infinity have no JSON form and dump as null, so a failure on either of the last
        // two values shows "null".
        EXPECT_THROW(offset_ms_to_seconds(value), std::invalid_argument) << value.dump();
    }
}

}  // namespace
}  // namespace qel::timing
