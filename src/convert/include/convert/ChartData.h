#pragma once

#include "chart/Rational.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel::convert {

using nlohmann::ordered_json;

// Chart data that cannot be read: names the member and the note object.
class ChartDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Chart data text that is not JSON; the message is the JSON parser's (where
// and what).
class ChartDataSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names a value in an error message ("tracks", "noteData[3].beat[0]"). The
// text is only put together when an error is raised, so that reading a valid
// note costs no string.
class ValueName {
public:
    ValueName(const char* name) : base_(name) {}  // NOLINT(google-explicit-constructor)
    ValueName(const std::string& name) : base_(name) {}  // NOLINT(google-explicit-constructor)
    // "noteData[<index>]" followed by `member` (".beat", or "" for the object).
    ValueName(std::size_t note_index, const char* member) : index_(note_index), member_(member) {}

    // The same name with `suffix` ("[0]") appended.
    ValueName with_suffix(const char* suffix) const;
    std::string text() const;

private:
    std::string_view base_;
    std::size_t index_ = 0;
    const char* member_ = nullptr;  // set for a note's name
    const char* suffix_ = "";
};

// A JSON number as the parser gave it. `big` holds a whole number too large
// for 64 bits, exactly, from its digits; `real` a number written with a
// fraction or an exponent.
struct JsonNumber {
    enum class Kind : unsigned char { Signed, Unsigned, Real, BigWhole } kind = Kind::Signed;
    std::int64_t whole = 0;
    std::uint64_t unsigned_whole = 0;
    double real = 0;
    chart::Rational big;
};

ordered_json number_json(const JsonNumber& number);

// [numerator, denominator]; throws ChartDataError when a part does not fit a
// JSON whole number.
ordered_json rational_to_json(const chart::Rational& value);

// Reads a [numerator, denominator] pair; `what` names it in the error.
// Each part is a whole number, exactly: a 64-bit signed or unsigned JSON
// integer, a whole number of any size read by the streaming reader, or a
// floating-point value that is whole and below 2^53 in size (so that it is
// held exactly, e.g. 4.0). Anything else (a fraction, a larger floating-point
// value whose digits may already be lost, a text, ...) throws ChartDataError
// "<what>[0]: ..." or "<what>[1]: ...". The denominator must not be zero.
// Pairs not in lowest terms, or with a negative denominator, are accepted and
// normalised.
chart::Rational rational_from_json(const ordered_json& pair, const ValueName& what);
chart::Rational rational_from_numbers(const JsonNumber& numerator, const JsonNumber& denominator,
                                      const ValueName& what);

// A whole number from 0 to INT_MAX ("tracks", "track"); throws ChartDataError.
int count_from_json(const ordered_json& value, const ValueName& what);
int count_from_number(const JsonNumber& value, const ValueName& what);

// The errors for a value that should be an object and for a missing member;
// `where` names the object ("chart data", "noteData[2]").
[[noreturn]] void throw_not_an_object(const ValueName& where, const ordered_json& value);
[[noreturn]] void throw_missing_member(const ValueName& where, const std::string& key);

}  // namespace qel::convert
