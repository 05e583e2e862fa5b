#pragma once

#include "chart/Rational.h"

#include <optional>
#include <string_view>

namespace qel::figures {

// A decimal number as timing texts write it, exactly: an optional sign,
// digits with at most one point ("120", "-0.060", ".5", "7."), at least one
// digit, no exponent, no blanks. nullopt for anything else.
std::optional<chart::Rational> parse_decimal(std::string_view text);

// The nearest double to an exact value (GMP's conversion for values beyond
// 64-bit parts).
double to_double(const chart::Rational& value);

}  // namespace qel::figures
