#pragma once

// The grouping pass: notes given out group by group, with hold heads joined
// to their tails and kinds filtered (NoteGroups.cpp states the rules).

#include "chart/ChartNote.h"
#include "chart/NoteKind.h"

#include <cstddef>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace qel::simfile {

// Settings of the grouping pass.
struct GroupingOptions {
    std::set<chart::NoteKind> include_kinds;  // empty: keep every kind
    bool join_heads_to_tails = false;  // a head carries its tail's beat; the tail is consumed
    bool drop_orphan_tails = false;  // a tail without a head is not given out
};

// Notes given out group by group (see group_notes). Every group holds one
// note; the groups index the notes that group_notes was given (changed in
// place where the pass changes them), so no note is copied.
class NoteGroups {
public:
    NoteGroups() = default;
    // `order`: indices into `notes`, one per group.
    NoteGroups(std::vector<chart::ChartNote> notes, std::vector<std::size_t> order)
        : notes_(std::move(notes)), order_(std::move(order)) {}

    std::size_t size() const { return order_.size(); }
    const chart::ChartNote& note(std::size_t index) const { return notes_[order_.at(index)]; }
    std::span<const chart::ChartNote> group(std::size_t index) const { return {&note(index), 1}; }

private:
    std::vector<chart::ChartNote> notes_;
    std::vector<std::size_t> order_;
};

// Takes the notes by value: pass an rvalue to group them without a copy.
NoteGroups group_notes(std::vector<chart::ChartNote> notes, const GroupingOptions& options);

}  // namespace qel::simfile
