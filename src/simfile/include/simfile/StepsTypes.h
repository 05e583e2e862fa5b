#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qel::simfile {

// Column count of a known steps type (the game styles that the format
// defines); compares case-insensitively after trimming and resolving the old
// aliases ("para" -> "para-single", "ez2-single-hard" -> "ez2-single").
// nullopt when the type is not in the table (e.g. "qel-single").
std::optional<int> steps_type_columns(std::string_view steps_type);

// The columns of each player of a couple style, where two players share the
// pads and each plays one half: 4 for "dance-couple", 5 for "pump-couple"
// (compared as steps_type_columns compares); 0 for any other type.
int couple_player_columns(std::string_view steps_type);

}  // namespace qel::simfile
