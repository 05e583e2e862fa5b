#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qel::convert {

// The song's millisecond offset ("timing_offset_ms": a JSON number or a text
// holding a decimal number) as the SM OFFSET text in seconds: 250 -> "0.25",
// -1000 -> "-1". Throws std::invalid_argument when the value is not a number.
std::string offset_ms_to_seconds(const nlohmann::ordered_json& timing_offset_ms);

}  // namespace qel::convert
