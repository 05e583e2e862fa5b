#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qel::timing {

// The song's millisecond offset ("timing_offset_ms": a JSON number or a text
// holding a decimal number) as the SM OFFSET text in seconds: 250 -> "0.25",
// -1000 -> "-1". Throws std::invalid_argument when the value is not a number.
//
// The quotient is exact and written in plain decimal notation: "-" when
// negative, the whole part (a single 0 when below one in size), and a point
// with the fraction digits, trailing zeros removed, only when not whole.
// - JSON integers (64-bit signed or unsigned): exact.
// - Texts: optional spaces, tabs or line breaks around an optional sign and
//   digits with at most one decimal point ("-1234", "12.5", " 7 ", ".5"); any
//   number of digits, exact. No exponent, no "NaN" or "Infinity".
// - Floating-point values (a JSON number with a fraction, or a whole number
//   too large for 64 bits): taken as the shortest decimal text that reads back
//   as the same double (12.5 -> "0.0125"). A double of 2^53 or more in size
//   may already have lost digits of the number that was sent, so it throws
//   std::invalid_argument saying it is too large to be read exactly.
std::string offset_ms_to_seconds(const nlohmann::ordered_json& timing_offset_ms);

}  // namespace qel::timing
