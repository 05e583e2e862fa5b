/*
 * Answers column questions about a steps type: both lookups normalise the name first, so case,
 * surrounding blanks and old aliases do not matter, and then compare it exactly with known names.
 */
#include "simfile/StepsTypes.h"

#include "AsciiText.h"

namespace qel::simfile {

namespace {

// Names must be lower case and not an alias, or a normalised name would never match them.
struct StepsTypeColumns {
    std::string_view name;
    int columns;
};

// The styles of the format and their number of columns.
constexpr StepsTypeColumns table[] = {
    {"dance-single", 4},     {"dance-double", 8},   {"dance-couple", 8},     {"dance-solo", 6},
    {"dance-threepanel", 3}, {"dance-routine", 8},  {"pump-single", 5},      {"pump-halfdouble", 6},
    {"pump-double", 10},     {"pump-couple", 10},   {"pump-routine", 10},    {"ds3ddx-single", 8},
    {"bm-single5", 6},       {"bm-versus5", 6},     {"bm-double5", 12},      {"bm-single7", 8},
    {"bm-versus7", 8},       {"bm-double7", 16},    {"kb7-single", 7},       {"ez2-single", 5},
    {"ez2-double", 10},      {"ez2-real", 7},       {"para-single", 5},      {"maniax-single", 4},
    {"maniax-double", 8},    {"pnm-five", 5},       {"pnm-nine", 9},         {"kickbox-human", 4},
    {"kickbox-quadarm", 4},  {"kickbox-insect", 6}, {"kickbox-arachnid", 8}, {"techno-single4", 4},
    {"techno-single5", 5},   {"techno-single8", 8}, {"techno-double4", 8},   {"techno-double5", 10},
    {"techno-double8", 16},
};

// The steps type trimmed and in lower case, with the old aliases resolved.
std::string normalise_steps_type(std::string_view steps_type) {
    // Trimming and lowering come first because the alias tests are exact: " PARA " becomes "para",
    // then "para-single".
    std::string result = ascii_lower(trim_ascii_space(steps_type));
    if (result == "para") return "para-single";
    if (result == "ez2-single-hard") return "ez2-single";
    return result;
}

}  // namespace

std::optional<int> steps_type_columns(std::string_view steps_type) {
    const std::string name = normalise_steps_type(steps_type);
    for (const auto& entry : table) {
        if (entry.name == name) return entry.columns;
    }
    return std::nullopt;
}

// Columns of one player in a couple chart, half the table's total: 4 of 8 for dance-couple, 5 of
// 10 for pump-couple. Any other type gives 0, routine types included.
int couple_player_columns(std::string_view steps_type) {
    const std::string name = normalise_steps_type(steps_type);
    if (name == "dance-couple") return 4;
    if (name == "pump-couple") return 5;
    return 0;
}

}  // namespace qel::simfile
