// group_notes: the grouping pass that the conversion to chart data
// uses (and NoteGroups itself).
//
// Decisions (all made in this file):
// - Order: every kept note is a group of its own, so no note of a jump or of
//   both players on one beat is ever lost. Groups come in order of beat, then
//   player, then column; notes equal in all three keep their input order
//   (stable).
// - Pairing (see pair_heads_with_tails) runs over the FULL list, in that order,
//   before the kind filter: a hold or roll head is joined to the next tail of
//   the same player and column. Notes of other kinds between them (taps,
//   mines, ...) do not end the hold. A tail closes either kind of head, so a
//   roll's tail is consumed by the roll even when rolls are filtered out, and
//   never joins an earlier hold head.
// - A second head before the first one is closed: the tail goes to the later
//   (nearest) head: a '3' closes the nearest open head above it in its
//   column. The earlier head has no tail and is handled as an orphan head.
// - A head without a tail ("orphan head"): with join_heads_to_tails it is
//   given out as a Tap (kind changed, no tail_beat), because dropping it would
//   lose a note and a head without a tail beat cannot be given a length. The
//   kind filter is applied to its kind in the chart (HoldHead/RollHead), so an
//   orphan roll head is left out when rolls are. Without join_heads_to_tails
//   heads are given out unchanged.
// - A head that already carries tail_beat is taken as joined: it is not
//   opened, and no tail is paired with it.
// - A tail without a head ("orphan tail") is given out as a Tail unless
//   drop_orphan_tails. With join_heads_to_tails a paired tail is consumed
//   (never given out); without it, it is given out as it is.
#include "simfile/NoteGroups.h"
#include "simfile/NoteDataReader.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace qel::simfile {

namespace {

bool before(const chart::ChartNote& a, const chart::ChartNote& b) {
    if (const auto c = a.beat <=> b.beat; c != 0) return c < 0;
    if (a.player != b.player) return a.player < b.player;
    return a.column < b.column;
}

// Indices of the notes in order of beat, player, column; stable. Lists that
// are already in order (or two ordered runs, as read_note_data gives for two
// players) cost linear time.
std::vector<std::size_t> ordered_indices(const std::vector<chart::ChartNote>& notes) {
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto less = [&](std::size_t a, std::size_t b) { return before(notes[a], notes[b]); };
    std::size_t run = 1;
    while (run < order.size() && !less(order[run], order[run - 1])) ++run;
    if (run == order.size()) return order;
    std::size_t second = run + 1;
    while (second < order.size() && !less(order[second], order[second - 1])) ++second;
    if (second == order.size()) {
        std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(run), order.end(), less);
    } else {
        std::stable_sort(order.begin(), order.end(), less);
    }
    return order;
}

enum class Fate : std::uint8_t { Unchanged, Joined, OrphanHead, PairedTail, OrphanTail };

bool is_head(chart::NoteKind kind) { return kind == chart::NoteKind::HoldHead || kind == chart::NoteKind::RollHead; }

// Walks the notes in order and decides the fate of every head and tail; with
// `join`, a joined head gets its tail's beat.
void pair_heads_with_tails(std::vector<chart::ChartNote>& notes, const std::vector<std::size_t>& order,
                           std::vector<Fate>& fate, bool join) {
    std::unordered_map<std::uint64_t, std::size_t> open;  // (player, column) -> open head
    auto cell_key = [](const chart::ChartNote& n) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.player)) << 32) |
               static_cast<std::uint32_t>(n.column);
    };
    for (const std::size_t i : order) {
        const chart::ChartNote& note = notes[i];
        if (is_head(note.kind)) {
            if (note.tail_beat) continue;  // already joined by the caller
            const auto [it, inserted] = open.try_emplace(cell_key(note), i);
            if (!inserted) {
                fate[it->second] = Fate::OrphanHead;  // a second head before the first was closed
                it->second = i;
            }
        } else if (note.kind == chart::NoteKind::Tail) {
            const auto it = open.find(cell_key(note));
            if (it == open.end()) {
                fate[i] = Fate::OrphanTail;
                continue;
            }
            fate[it->second] = Fate::Joined;
            if (join) notes[it->second].tail_beat = note.beat;
            fate[i] = Fate::PairedTail;
            open.erase(it);
        }
    }
    for (const auto& [key, head] : open) fate[head] = Fate::OrphanHead;  // end of chart reached
}

}  // namespace

// Keeps the indices of the notes given out, in order, and changes orphan heads
// in place.
NoteGroups group_notes(std::vector<chart::ChartNote> notes, const GroupingOptions& options) {
    std::vector<std::size_t> order = ordered_indices(notes);
    std::vector<Fate> fate(notes.size(), Fate::Unchanged);
    pair_heads_with_tails(notes, order, fate, options.join_heads_to_tails);

    bool kept[256] = {};  // by kind: the filter as a table, looked up once per note
    for (int kind = 0; kind < 256; ++kind) {
        kept[kind] = options.include_kinds.empty() || options.include_kinds.count(static_cast<chart::NoteKind>(kind));
    }
    auto included = [&](chart::NoteKind kind) { return kept[static_cast<unsigned char>(kind)]; };
    auto given_out = [&](std::size_t i) {
        if (!included(notes[i].kind)) return false;  // the chart's kind decides, also for orphan heads
        switch (fate[i]) {
        case Fate::OrphanHead:
            if (options.join_heads_to_tails) notes[i].kind = chart::NoteKind::Tap;  // decided here: kept, as a tap
            return true;
        case Fate::PairedTail:
            return !options.join_heads_to_tails;  // joined: consumed by its head
        case Fate::OrphanTail:
            return !options.drop_orphan_tails;
        default:
            return true;
        }
    };
    order.erase(std::remove_if(order.begin(), order.end(), [&](std::size_t i) { return !given_out(i); }), order.end());
    return NoteGroups(std::move(notes), std::move(order));
}

}  // namespace qel::simfile
