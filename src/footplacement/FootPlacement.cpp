/*
 * Turns a chart's notes into foot placements, one PlayerPlacement per player. The steps type
 * selects the pad layout and which columns or player's notes each pass reads. Every pass then
 * builds rows, searches the cheapest path through them and counts techniques along that path, each
 * stage needing the results before it. Row indices tie these results together and are turned into
 * beats at the end. A chart that cannot be placed gets no players but a reason.
 */
#include "footplacement/FootPlacement.h"

#include "PadLayout.h"
#include "PlacementSearch.h"
#include "StepRows.h"
#include "TechCounter.h"

namespace qel::footplacement {

namespace {

// Indexed by Part, so the order must follow that enum: capitals are heels, small letters toes.
constexpr std::array<char, part_count> part_chars = {'L', 'l', 'R', 'r'};

std::vector<chart::Rational> beats_of(const std::vector<StepRow>& rows, const std::vector<std::size_t>& indices) {
    std::vector<chart::Rational> beats;
    beats.reserve(indices.size());
    for (const std::size_t i : indices) beats.push_back(rows[i].beat);
    return beats;
}

// Shows just the parts that stepped in this row; a foot resting or on a held column leaves a dot.
// A left heel stepping on column 0 while the right holds column 3 gives "L...", a jump on both
// "L..R". A moved part has a column of at least 0, so the index is valid.
std::string feet_token(const FootState& state, int columns) {
    std::string token(static_cast<std::size_t>(columns), '.');
    for (int part = 0; part < part_count; ++part) {
        const int c = state.column[static_cast<std::size_t>(part)];
        if (state.part_moved(part)) token[static_cast<std::size_t>(c)] = part_chars[part];
    }
    return token;
}

PlayerPlacement place_player(const PlacementInput& input, const NoteSelection& selection, const PadLayout& layout) {
    const std::vector<StepRow> rows = step_rows(input.notes, selection, input.timing);
    const PlacementPath path = search_placement(rows, layout);
    TechReading reading = count_tech(rows, path, layout);

    PlayerPlacement placement;
    // Columns in the rows and tokens count from the selection's first column: for the second
    // couple player, token position 0 is chart column 4.
    placement.first_column = selection.first_column;
    placement.rows.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The search yields one state per row, so the same index fits rows and states.
        placement.rows.push_back(
            {rows[i].beat, rows[i].seconds, feet_token(path.states[i], layout.columns()), reading.row_tech[i]});
    }
    placement.counts = reading.counts;
    placement.unmarked_doublestep_beats = beats_of(rows, reading.unmarked_doublestep_rows);
    placement.missed_footswitch_beats = beats_of(rows, reading.missed_footswitch_rows);
    placement.ambiguous_beats = beats_of(rows, path.ambiguous_rows);
    placement.impossible_beats = beats_of(rows, path.impossible_rows);
    return placement;
}

}  // namespace

ChartPlacement place_feet(const PlacementInput& input) {
    ChartPlacement placement;
    const PadLayout& single = PadLayout::single();
    const PadLayout& doubles = PadLayout::double_pad();
    if (input.steps_type == "dance-single") {
        placement.players.push_back(place_player(input, {-1, 0, 4}, single));
    } else if (input.steps_type == "dance-double") {
        placement.players.push_back(place_player(input, {-1, 0, 8}, doubles));
    } else if (input.steps_type == "dance-couple") {
        placement.players.push_back(place_player(input, {-1, 0, 4}, single));
        placement.players.push_back(place_player(input, {-1, 4, 4}, single));
    } else if (input.steps_type == "dance-routine") {
        // Both routine players use all eight columns, so the player number, not the column,
        // separates their notes.
        placement.players.push_back(place_player(input, {0, 0, 8}, doubles));
        placement.players.push_back(place_player(input, {1, 0, 8}, doubles));
    } else {
        placement.none_reason = "foot placement: none for " +
                                (input.steps_type.empty() ? std::string("this chart") : std::string(input.steps_type));
    }
    return placement;
}

ChartPlacement place_feet(const std::vector<chart::ChartNote>& notes, std::string_view steps_type,
                          const std::optional<figures::ChartTiming>& timing) {
    // Timing is checked first, so without it even an unsupported steps type reports the missing
    // timing.
    if (timing) return place_feet({notes, steps_type, *timing});
    ChartPlacement none;
    none.none_reason = "foot placement: none without timing";
    return none;
}

}  // namespace qel::footplacement
