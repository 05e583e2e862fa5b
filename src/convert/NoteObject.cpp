#include "NoteObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace qel::convert {

chart::Rational rational_of(const MemberValue& value, const ValueName& what) {
    switch (value.shape) {
    case MemberValue::Shape::Pair:
        return rational_from_numbers(value.first, value.second, what);
    case MemberValue::Shape::Number:
        return rational_from_json(number_json(value.first), what);  // not a pair: throws
    default:
        return rational_from_json(*value.other, what);
    }
}

int count_of(const MemberValue& value, const ValueName& what) {
    switch (value.shape) {
    case MemberValue::Shape::Number:
        return count_from_number(value.first, what);
    case MemberValue::Shape::Pair:  // not a number: throws
        return count_from_json(ordered_json::array({number_json(value.first), number_json(value.second)}), what);
    default:
        return count_from_json(*value.other, what);
    }
}

// The kind is decided by which members are present, never by their values:
// "mine" (even false, even beside "len") makes a mine, otherwise "len" a hold.
// "pn" of any value, 0 included, makes the second player.
void append_notes(const NoteObject& object, std::size_t index, chart::Rational& running_beat,
                  std::vector<chart::ChartNote>& notes) {
    if (object.beat.shape == MemberValue::Shape::Absent) throw_missing_member(ValueName(index, ""), "beat");
    running_beat += rational_of(object.beat, ValueName(index, ".beat"));
    if (object.track.shape == MemberValue::Shape::Absent) throw_missing_member(ValueName(index, ""), "track");
    const int column = count_of(object.track, ValueName(index, ".track"));
    const int player = object.has_pn ? 1 : 0;
    if (object.has_mine) {
        notes.push_back(chart::ChartNote{running_beat, column, chart::NoteKind::Mine, player, std::nullopt});
    } else if (object.len.shape == MemberValue::Shape::Absent) {
        notes.push_back(chart::ChartNote{running_beat, column, chart::NoteKind::Tap, player, std::nullopt});
    } else {
        chart::Rational tail_beat = running_beat + rational_of(object.len, ValueName(index, ".len"));
        notes.push_back(chart::ChartNote{running_beat, column, chart::NoteKind::HoldHead, player, tail_beat});
        notes.push_back(chart::ChartNote{std::move(tail_beat), column, chart::NoteKind::Tail, player, std::nullopt});
    }
}

namespace {

// The order of a stable sort by beat, as indices. The notes come in the order
// of their note objects, whose distances rarely step back, and a hold's tail
// follows its head: when the other notes are already in order, only the tails
// are sorted, then merged in (ties by index, which is what keeps it stable).
std::vector<std::uint32_t> order_by_beat(const std::vector<chart::ChartNote>& notes) {
    auto before = [&](std::uint32_t a, std::uint32_t b) {
        const auto c = notes[a].beat <=> notes[b].beat;
        return c != 0 ? c < 0 : a < b;
    };
    std::vector<std::uint32_t> others, tails;
    others.reserve(notes.size());
    for (std::uint32_t i = 0; i < notes.size(); ++i)
        (notes[i].kind == chart::NoteKind::Tail ? tails : others).push_back(i);
    std::vector<std::uint32_t> order(notes.size());
    if (!std::is_sorted(others.begin(), others.end(), before)) {
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    }
    std::stable_sort(tails.begin(), tails.end(), before);
    std::merge(others.begin(), others.end(), tails.begin(), tails.end(), order.begin(), before);
    return order;
}

// Moves every note to its place in `order`, one cycle of the permutation at a
// time, so that each note is moved about once and no second list is needed.
void permute(std::vector<chart::ChartNote>& notes, std::vector<std::uint32_t>& order) {
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        chart::ChartNote held = std::move(notes[start]);
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            notes[at] = std::move(notes[from]);
            order[at] = static_cast<std::uint32_t>(at);
            at = from;
        }
        notes[at] = std::move(held);
        order[at] = static_cast<std::uint32_t>(at);
    }
}

}  // namespace

void sort_notes_by_beat(std::vector<chart::ChartNote>& notes) {
    auto by_beat = [](const chart::ChartNote& a, const chart::ChartNote& b) { return a.beat < b.beat; };
    if (std::is_sorted(notes.begin(), notes.end(), by_beat)) return;
    if (notes.size() > UINT32_MAX) return std::stable_sort(notes.begin(), notes.end(), by_beat);
    std::vector<std::uint32_t> order = order_by_beat(notes);
    permute(notes, order);
}

}  // namespace qel::convert
