/*
 * Turns JSON numbers and pairs into exact fractions and counts, and writes fractions back as
 * pairs. There are two ways in: one takes parsed JSON values, the other JsonNumber values, the
 * form the streaming reader makes. Both meet in whole_from_number, so a number is accepted or
 * refused by the same rules on either path. A value that cannot be read ends in a ChartDataError
 * whose text starts with the value's place in the data.
 */
#include "convert/ChartData.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>

namespace qel::convert {

namespace {

// Below 2^53 every double that is whole stands for exactly that number. From
// 2^53 on doubles skip integers (2^53 + 1 already reads as 2^53), so such a
// value may have lost digits before it reached us.
constexpr double first_inexact_whole_double = 9007199254740992.0;

// A value as it appears in an error message, cut short when very long.
std::string shown(const std::string& text) {
    constexpr std::size_t limit = 60;
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

std::string shown(const ordered_json& value) { return shown(value.dump()); }

ChartDataError error(const ValueName& what, const std::string& reason) {
    return ChartDataError(what.text() + ": " + reason);
}

chart::Rational whole_from_double(double value, const ValueName& what) {
    // An infinity equals its own trunc, so the whole-number test alone would let it through. 4.0
    // passes, 2.5 does not.
    if (!std::isfinite(value) || std::trunc(value) != value) {
        throw error(what, "expected a whole number, got " + shown(ordered_json(value)));
    }
    // This bound also keeps the cast below within the range of long long.
    if (std::fabs(value) >= first_inexact_whole_double) {
        throw error(what, "the number " + shown(ordered_json(value)) + " is too large to be read exactly");
    }
    return chart::Rational(static_cast<long long>(value));
}

JsonNumber json_number(const ordered_json& number) {
    JsonNumber result;
    // The JSON library answers true to is_number_integer for unsigned values too, so the second
    // test is needed to keep values above the signed range out of the signed branch.
    if (number.is_number_integer() && !number.is_number_unsigned()) {
        result.whole = number.get<std::int64_t>();
    } else if (number.is_number_unsigned()) {
        result.kind = JsonNumber::Kind::Unsigned;
        result.unsigned_whole = number.get<std::uint64_t>();
    } else {
        result.kind = JsonNumber::Kind::Real;
        result.real = number.get<double>();
    }
    return result;
}

chart::Rational whole_from_number(const JsonNumber& number, const ValueName& what) {
    switch (number.kind) {
    case JsonNumber::Kind::Signed:
        return chart::Rational(static_cast<long long>(number.whole));
    case JsonNumber::Kind::Unsigned:
        // A value above LLONG_MAX, such as 9223372036854775808, would not survive the cast to long
        // long and takes the way through mpz_class.
        return number.unsigned_whole <= static_cast<std::uint64_t>(LLONG_MAX)
                   ? chart::Rational(static_cast<long long>(number.unsigned_whole))
                   : chart::Rational(mpz_class(static_cast<unsigned long>(number.unsigned_whole)), mpz_class(1));
    // Only the streaming reader makes this kind, from the digits in the text; json_number never
    // does, so there the same number arrives as a double and is refused as too large.
    case JsonNumber::Kind::BigWhole:
        return number.big;
    case JsonNumber::Kind::Real:
        break;
    }
    return whole_from_double(number.real, what);
}

}  // namespace

// Works on a copy, so one name can serve both parts of a pair. A suffix already set is replaced,
// not extended.
ValueName ValueName::with_suffix(const char* suffix) const {
    ValueName name = *this;
    name.suffix_ = suffix;
    return name;
}

std::string ValueName::text() const {
    // A non-null member marks a place inside a note, even when it is empty: index 3 with "" gives
    // noteData[3]. The member brings its own separator, as nothing is put between the two.
    std::string name = member_ ? "noteData[" + std::to_string(index_) + "]" + member_ : std::string(base_);
    return name + suffix_;
}

ordered_json number_json(const JsonNumber& number) {
    switch (number.kind) {
    case JsonNumber::Kind::Signed:
        return number.whole;
    case JsonNumber::Kind::Unsigned:
        return number.unsigned_whole;
    default:
        // A BigWhole lands here too and is given as its nearest double, which is enough for an
        // error message but not for reading the value.
        return number.real;
    }
}

ordered_json rational_to_json(const chart::Rational& value) {
    if (!value.fits_i64()) {
        throw ChartDataError("the beat value " + shown(value.to_string()) +
                             " does not fit a pair of 64-bit whole numbers");
    }
    return ordered_json::array({value.numerator_i64(), value.denominator_i64()});
}

namespace {

chart::Rational whole_from_json(const ordered_json& value, const ValueName& what) {
    if (!value.is_number()) throw error(what, "expected a whole number, got " + shown(value));
    return whole_from_number(json_number(value), what);
}

chart::Rational ratio(const chart::Rational& numerator, const chart::Rational& denominator, const ValueName& what) {
    // Tested before the division, so a zero is reported under the name of the whole pair, without
    // [1].
    if (denominator == chart::Rational()) throw error(what, "denominator is zero");
    return numerator / denominator;
}

}  // namespace

chart::Rational rational_from_numbers(const JsonNumber& numerator, const JsonNumber& denominator,
                                      const ValueName& what) {
    // Read in a statement of its own because C++ leaves the order of argument evaluation open:
    // with two bad parts, the error names [0] every time.
    const chart::Rational num = whole_from_number(numerator, what.with_suffix("[0]"));
    return ratio(num, whole_from_number(denominator, what.with_suffix("[1]")), what);
}

chart::Rational rational_from_json(const ordered_json& pair, const ValueName& what) {
    if (!pair.is_array() || pair.size() != 2) {
        throw error(what, "expected [numerator, denominator], got " + shown(pair));
    }
    const chart::Rational num = whole_from_json(pair[0], what.with_suffix("[0]"));
    return ratio(num, whole_from_json(pair[1], what.with_suffix("[1]")), what);
}

int count_from_number(const JsonNumber& value, const ValueName& what) {
    // The range is checked on the exact value, so a number far beyond int is refused rather than
    // wrapped by the cast at the end.
    const chart::Rational whole = whole_from_number(value, what);
    if (whole.is_negative()) throw error(what, "must not be negative, got " + shown(number_json(value)));
    if (whole > chart::Rational(INT_MAX)) throw error(what, "is too large, got " + shown(number_json(value)));
    return static_cast<int>(whole.numerator_i64());
}

int count_from_json(const ordered_json& value, const ValueName& what) {
    if (!value.is_number()) throw error(what, "expected a whole number, got " + shown(value));
    return count_from_number(json_number(value), what);
}

void throw_not_an_object(const ValueName& where, const ordered_json& value) {
    throw error(where, "expected an object, got " + shown(value));
}

void throw_missing_member(const ValueName& where, const std::string& key) {
    throw error(where, "missing \"" + key + "\"");
}

}  // namespace qel::convert
