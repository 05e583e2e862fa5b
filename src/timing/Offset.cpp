#include "timing/Offset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace qel::timing {

namespace {

using nlohmann::ordered_json;

// A decimal number held exactly as sign, digits and a power of ten:
// value = (negative ? -1 : 1) * digits * 10^exponent. Dividing by 1000 is then
// exact for any number of digits: the exponent goes down by three.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// From 2^53 on doubles skip integers (2^53 + 1 already reads as 2^53), so such
// a value may have lost digits when it was parsed.
constexpr double first_inexact_whole_double = 9007199254740992.0;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Parses [sign] digits [. digits] (at least one digit, at most one point);
// nullopt for anything else.
std::optional<DecimalNumber> parse_plain_decimal(std::string_view text) {
    DecimalNumber number;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool seen_point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number.digits += c;
            number.exponent -= seen_point ? 1 : 0;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            return std::nullopt;
        }
    }
    if (number.digits.empty()) {
        return std::nullopt;
    }
    return number;
}

DecimalNumber from_text(const std::string& text) {
    std::optional<DecimalNumber> number = parse_plain_decimal(trimmed(text));
    if (!number) {
        throw std::invalid_argument("timing offset: \"" + text.substr(0, 60) + "\" is not a decimal number");
    }
    return *number;
}

// The shortest fixed-notation text that reads back as the same double has at
// most 17 significant digits, so the division by 1000 stays well within the
// 28 significant digits it is carried to and never needs rounding.
DecimalNumber from_double(double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("timing offset: not a finite number");
    }
    if (std::fabs(value) >= first_inexact_whole_double) {
        throw std::invalid_argument("timing offset: the number " + ordered_json(value).dump() +
                                    " is too large to be read exactly");
    }
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return *parse_plain_decimal(std::string_view(buffer.data(), result.ptr - buffer.data()));
}

DecimalNumber read_number(const ordered_json& value) {
    switch (value.type()) {
    case ordered_json::value_t::number_integer:
        return *parse_plain_decimal(std::to_string(value.get<std::int64_t>()));
    case ordered_json::value_t::number_unsigned:
        return *parse_plain_decimal(std::to_string(value.get<std::uint64_t>()));
    case ordered_json::value_t::number_float:
        return from_double(value.get<double>());
    case ordered_json::value_t::string:
        return from_text(value.get<std::string>());
    default:
        throw std::invalid_argument("timing offset: expected a number or a text holding a decimal number, got " +
                                    value.dump().substr(0, 60));
    }
}

// Plain decimal notation: no exponent, no plus sign, no leading zeros beyond a
// single 0 before the point, no trailing zeros after it, no point when whole.
std::string plain_text(DecimalNumber number) {
    std::string& digits = number.digits;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) {
        return "0";  // zero has no sign
    }
    while (digits.back() == '0') {
        digits.pop_back();
        ++number.exponent;
    }
    std::string text = number.negative ? "-" : "";
    if (number.exponent >= 0) {
        return text + digits + std::string(static_cast<std::size_t>(number.exponent), '0');
    }
    const long long whole_digits = static_cast<long long>(digits.size()) + number.exponent;
    if (whole_digits <= 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-whole_digits), '0') + digits;
    }
    const auto split = static_cast<std::size_t>(whole_digits);
    return text + digits.substr(0, split) + "." + digits.substr(split);
}

}  // namespace

std::string offset_ms_to_seconds(const nlohmann::ordered_json& timing_offset_ms) {
    DecimalNumber number = read_number(timing_offset_ms);
    number.exponent -= 3;  // milliseconds to seconds
    return plain_text(std::move(number));
}

}  // namespace qel::timing
