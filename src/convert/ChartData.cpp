#include "convert/ChartData.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace qel::convert {

// mpz_class converts from long and unsigned long; on this platform those are
// the 64-bit types the JSON layer holds.
static_assert(sizeof(long) == sizeof(std::int64_t), "64-bit long expected");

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

ChartDataError error(const std::string& what, const std::string& reason) {
    return ChartDataError(what + ": " + reason);
}

mpz_class whole_from_double(double value, const std::string& what) {
    if (!std::isfinite(value) || std::trunc(value) != value) {
        throw error(what, "expected a whole number, got " + shown(ordered_json(value)));
    }
    if (std::fabs(value) >= first_inexact_whole_double) {
        throw error(what, "the number " + shown(ordered_json(value)) + " is too large to be read exactly");
    }
    return mpz_class(static_cast<long>(value));
}

}  // namespace

ordered_json rational_to_json(const Rational& value) {
    const mpz_class& numerator = value.numerator();
    const mpz_class& denominator = value.denominator();
    if (!numerator.fits_slong_p() || !denominator.fits_slong_p()) {
        throw ChartDataError("the beat value " + shown(value.to_string()) +
                             " does not fit a pair of 64-bit whole numbers");
    }
    return ordered_json::array({numerator.get_si(), denominator.get_si()});
}

mpz_class whole_from_json(const ordered_json& value, const std::string& what) {
    switch (value.type()) {
    case ordered_json::value_t::number_integer:
        return mpz_class(static_cast<long>(value.get<std::int64_t>()));
    case ordered_json::value_t::number_unsigned:
        return mpz_class(static_cast<unsigned long>(value.get<std::uint64_t>()));
    case ordered_json::value_t::number_float:
        return whole_from_double(value.get<double>(), what);
    default:
        throw error(what, "expected a whole number, got " + shown(value));
    }
}

Rational rational_from_json(const ordered_json& pair, const std::string& what) {
    if (!pair.is_array() || pair.size() != 2) {
        throw error(what, "expected [numerator, denominator], got " + shown(pair));
    }
    const mpz_class numerator = whole_from_json(pair[0], what + "[0]");
    const mpz_class denominator = whole_from_json(pair[1], what + "[1]");
    if (denominator == 0) {
        throw error(what, "denominator is zero");
    }
    return Rational(numerator, denominator);
}

int count_from_json(const ordered_json& value, const std::string& what) {
    const mpz_class whole = whole_from_json(value, what);
    if (whole < 0) {
        throw error(what, "must not be negative, got " + shown(value));
    }
    if (whole > INT_MAX) {
        throw error(what, "is too large, got " + shown(value));
    }
    return static_cast<int>(whole.get_si());
}

const ordered_json& required_member(const ordered_json& object, const std::string& key, const std::string& where) {
    if (!object.is_object()) {
        throw error(where, "expected an object, got " + shown(object));
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw error(where, "missing \"" + key + "\"");
    }
    return *found;
}

}  // namespace qel::convert
