#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qel::simfile {

// The steps type trimmed and in lower case, with the old aliases
// resolved ("para" -> "para-single", "ez2-single-hard" ->
// "ez2-single").
std::string normalise_steps_type(std::string_view steps_type);

// Column count of a known steps type (the game styles that
// the format defines); compares
// case-insensitively after trimming and resolving aliases. nullopt when the
// type is not in the table (e.g. "qel-single", "pump-single5").
std::optional<int> steps_type_columns(std::string_view steps_type);

}  // namespace qel::simfile
