#pragma once

#include "chart/Rational.h"

#include <nlohmann/json.hpp>

#include <gmpxx.h>

#include <stdexcept>
#include <string>

namespace qel::convert {

using nlohmann::ordered_json;

// Chart data that cannot be read: names the member and the note object.
class ChartDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// [numerator, denominator]; throws ChartDataError when a part does not fit a
// JSON whole number.
ordered_json rational_to_json(const Rational& value);

// Reads a [numerator, denominator] pair; `what` names it in the error.
// Each part is a whole number (see whole_from_json); the denominator must not
// be zero. Pairs not in lowest terms, or with a negative denominator, are
// accepted and normalised.
Rational rational_from_json(const ordered_json& pair, const std::string& what);

// A JSON whole number, exactly: a 64-bit signed or unsigned JSON integer, or a
// floating-point value that is whole and below 2^53 in size (so that it is
// held exactly, e.g. 4.0). Anything else (a fraction, a larger floating-point
// value whose digits may already be lost, a text, ...) throws ChartDataError
// "<what>: ...".
mpz_class whole_from_json(const ordered_json& value, const std::string& what);

// A whole number from 0 to INT_MAX ("tracks", "track"); throws ChartDataError.
int count_from_json(const ordered_json& value, const std::string& what);

// The member `key` of the object `object`; `where` names the object in the
// error ("chart data", "noteData[2]"). Throws ChartDataError when `object` is
// not an object or has no such member.
const ordered_json& required_member(const ordered_json& object, const std::string& key, const std::string& where);

}  // namespace qel::convert
