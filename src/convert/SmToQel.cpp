// SM chart -> the service's chart data.

#include "convert/Conversions.h"

#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <optional>
#include <utility>

namespace qel::convert {

// The grouping pass keeps taps, mines and hold heads with their tails, joins
// each head to its tail (the head then carries the tail's beat) and drops
// tails left without a head. Rolls and every other kind never come out.
//
// The pass gives every kept note a group of its own, in beat order, then
// player, then column, and joins a head to the next tail of the same player
// and column (a head left without a tail comes out as a tap). One group per
// note means no note of a jump is lost, although only the first note of each
// group is converted below.
simfile::GroupingOptions sm_to_qel_grouping() {
    simfile::GroupingOptions options;
    options.include_kinds = {NoteKind::Tap, NoteKind::Mine, NoteKind::HoldHead, NoteKind::Tail};
    options.join_heads_to_tails = true;
    options.drop_orphan_tails = true;
    return options;
}

namespace {

// The member that depends on the note's kind, added after "beat" and "track".
// Returns false for a note that gives no object: a tail given out by itself,
// any kind outside the kept four, or a hold head without its tail's beat (it
// has no length to write; the grouping pass turns such heads into taps, so
// this only guards against other sources of groups).
bool add_kind_members(const ChartNote& note, ordered_json& object) {
    switch (note.kind) {
    case NoteKind::Tap:
        return true;
    case NoteKind::Mine:
        object["mine"] = true;
        return true;
    case NoteKind::HoldHead:
        if (!note.tail_beat) {
            return false;
        }
        object["len"] = rational_to_json(*note.tail_beat - note.beat);
        return true;
    default:
        return false;
    }
}

// The note object of `note`, placed by its distance from `previous_beat`;
// nullopt when the note gives no object. Members are written in the order
// "beat", "track", "mine" or "len", "pn".
std::optional<ordered_json> note_object(const ChartNote& note, const Rational& previous_beat) {
    ordered_json object = ordered_json::object();
    object.get_ref<ordered_json::object_t&>().reserve(4);  // at most beat, track, mine or len, pn
    object["beat"] = rational_to_json(note.beat - previous_beat);
    object["track"] = note.column;
    if (!add_kind_members(note, object)) {
        return std::nullopt;
    }
    if (note.player == 1) {
        object["pn"] = 1;
    }
    return object;
}

ordered_json header_object() {
    ordered_json header = ordered_json::object();
    header["version"] = 1;
    return header;
}

}  // namespace

// The notes are not sorted here: each distance follows the order in which the
// grouping pass gives the notes out, so a step back in beat would show as a
// negative distance.
ordered_json qel_from_note_groups(const simfile::NoteGroups& groups, int columns) {
    ordered_json note_list = ordered_json::array();
    note_list.get_ref<ordered_json::array_t&>().reserve(groups.size() + 1);
    note_list.push_back(header_object());
    Rational previous_beat;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const auto group = groups.group(index);
        if (group.empty()) {
            continue;
        }
        const ChartNote& note = group.front();
        std::optional<ordered_json> object = note_object(note, previous_beat);
        if (!object) {
            continue;  // no object, and the previous beat stays where it was
        }
        note_list.push_back(std::move(*object));
        previous_beat = note.beat;
    }

    ordered_json chart_data = ordered_json::object();
    chart_data["noteData"] = std::move(note_list);
    chart_data["tracks"] = columns;
    return chart_data;
}

ordered_json convert_sm_to_qel(const simfile::SmChart& chart) {
    return convert_sm_to_qel(chart, simfile::stderr_warnings());
}

ordered_json convert_sm_to_qel(const simfile::SmChart& chart, const simfile::WarningSink& warn) {
    const simfile::NoteData note_data = simfile::read_note_data(chart, warn);
    return qel_from_note_groups(simfile::group_notes(note_data.notes, sm_to_qel_grouping()), note_data.columns);
}

}  // namespace qel::convert
