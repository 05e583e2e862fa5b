/*
 * Converts between decimal text, exact rationals and doubles. Each direction has a fast path for
 * values that fit 64-bit integers and falls back on GMP for larger ones, so the length of a number
 * does not limit it.
 */
#include "DecimalNumber.h"

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace qel::figures {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Collects the digits without the point and counts those after it: "-0.060" gives digits 0060 and
// three fraction digits, so -60/1000.
std::optional<chart::Rational> parse_decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    std::size_t fraction_digits = 0;
    bool seen_point = false;
    for (const char c : text) {
        if (is_digit(c)) {
            digits += c;
            fraction_digits += seen_point ? 1 : 0;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            return std::nullopt;
        }
    }
    // Catches an empty text, a lone sign and a lone point.
    if (digits.empty()) return std::nullopt;
    // Timing texts carry a handful of digits; the 64-bit form covers them, GMP
    // the rest.
    if (digits.size() <= 18) {
        // Eighteen digits stay below 10^18, which fits an int64_t, and the denominator is at most
        // 10^18. Leading zeros count towards the limit.
        std::int64_t numerator = std::stoll(digits);
        std::int64_t denominator = 1;
        for (std::size_t i = 0; i < fraction_digits; ++i) denominator *= 10;
        return chart::Rational(negative ? -numerator : numerator, denominator);
    }
    // Base 10 is given explicitly so that leading zeros do not make the number octal.
    mpz_class numerator(digits, 10);
    mpz_class denominator;
    mpz_ui_pow_ui(denominator.get_mpz_t(), 10, fraction_digits);
    return chart::Rational(negative ? mpz_class(-numerator) : numerator, denominator);
}

double to_double(const chart::Rational& value) {
    if (value.fits_i64()) {
        return static_cast<double>(static_cast<long double>(value.numerator_i64()) /
                                   static_cast<long double>(value.denominator_i64()));
    }
    return mpq_class(value.numerator(), value.denominator()).get_d();
}

}  // namespace qel::figures
