#pragma once

#include "chart/Rational.h"

#include <nlohmann/json.hpp>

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
Rational rational_from_json(const ordered_json& pair, const std::string& what);

}  // namespace qel::convert
