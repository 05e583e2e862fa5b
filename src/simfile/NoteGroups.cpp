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
//   (nearest) head, as game engines pair a '3' with the nearest head above
//   it; the earlier head has no tail and is handled as an orphan head.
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
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace qel::simfile {

std::span<const ChartNote> NoteGroups::group(std::size_t index) const {
    const std::size_t begin = starts_.at(index);
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : notes_.size();
    return std::span<const ChartNote>(notes_.data() + begin, end - begin);
}

void NoteGroups::add_group(std::vector<ChartNote>::const_iterator first, std::vector<ChartNote>::const_iterator last) {
    if (first == last) return;  // no empty groups: every group has a first note
    starts_.push_back(notes_.size());
    notes_.insert(notes_.end(), first, last);
}

void NoteGroups::add_note(ChartNote note) {
    starts_.push_back(notes_.size());
    notes_.push_back(std::move(note));
}

namespace {

bool before(const ChartNote& a, const ChartNote& b) {
    if (const auto c = a.beat <=> b.beat; c != 0) return c < 0;
    if (a.player != b.player) return a.player < b.player;
    return a.column < b.column;
}

// Indices of the notes in order of beat, player, column; stable. Lists that
// are already in order (or two ordered runs, as read_note_data gives for two
// players) cost linear time.
std::vector<std::size_t> ordered_indices(const std::vector<ChartNote>& notes) {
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

bool is_head(NoteKind kind) { return kind == NoteKind::HoldHead || kind == NoteKind::RollHead; }

// Walks the notes in order and decides the fate of every head and tail;
// `partner[i]` is the index of a joined head's tail.
void pair_heads_with_tails(const std::vector<ChartNote>& notes, const std::vector<std::size_t>& order,
                           std::vector<Fate>& fate, std::vector<std::size_t>& partner) {
    std::unordered_map<std::uint64_t, std::size_t> open;  // (player, column) -> open head
    auto cell_key = [](const ChartNote& n) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.player)) << 32) |
               static_cast<std::uint32_t>(n.column);
    };
    for (const std::size_t i : order) {
        const ChartNote& note = notes[i];
        if (is_head(note.kind)) {
            if (note.tail_beat) continue;  // already joined by the caller
            const auto [it, inserted] = open.try_emplace(cell_key(note), i);
            if (!inserted) {
                fate[it->second] = Fate::OrphanHead;  // a second head before the first was closed
                it->second = i;
            }
        } else if (note.kind == NoteKind::Tail) {
            const auto it = open.find(cell_key(note));
            if (it == open.end()) {
                fate[i] = Fate::OrphanTail;
                continue;
            }
            fate[it->second] = Fate::Joined;
            partner[it->second] = i;
            fate[i] = Fate::PairedTail;
            open.erase(it);
        }
    }
    for (const auto& [key, head] : open) fate[head] = Fate::OrphanHead;  // end of chart reached
}

}  // namespace

NoteGroups group_notes(const std::vector<ChartNote>& notes, const GroupingOptions& options) {
    const std::vector<std::size_t> order = ordered_indices(notes);
    std::vector<Fate> fate(notes.size(), Fate::Unchanged);
    std::vector<std::size_t> partner(notes.size(), 0);
    pair_heads_with_tails(notes, order, fate, partner);

    auto included = [&](NoteKind kind) { return options.include_kinds.empty() || options.include_kinds.count(kind); };
    NoteGroups groups;
    groups.reserve(notes.size());
    for (const std::size_t i : order) {
        const ChartNote& note = notes[i];
        if (!included(note.kind)) continue;  // the chart's kind decides, also for orphan heads
        switch (fate[i]) {
        case Fate::Unchanged:
            groups.add_note(note);
            break;
        case Fate::Joined: {
            ChartNote head = note;
            if (options.join_heads_to_tails) head.tail_beat = notes[partner[i]].beat;
            groups.add_note(std::move(head));
            break;
        }
        case Fate::OrphanHead: {
            ChartNote head = note;
            if (options.join_heads_to_tails) head.kind = NoteKind::Tap;  // decided here: kept, as a tap
            groups.add_note(std::move(head));
            break;
        }
        case Fate::PairedTail:
            if (!options.join_heads_to_tails) groups.add_note(note);  // joined: consumed by its head
            break;
        case Fate::OrphanTail:
            if (!options.drop_orphan_tails) groups.add_note(note);
            break;
        }
    }
    return groups;
}

}  // namespace qel::simfile
