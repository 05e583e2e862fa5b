#pragma once

// The grouping pass: notes given out group by group, with hold heads joined
// to their tails and kinds filtered (NoteGroups.cpp states the rules).

#include "chart/ChartNote.h"
#include "chart/NoteKind.h"

#include <cstddef>
#include <set>
#include <span>
#include <vector>

namespace qel::simfile {

// Settings of the grouping pass.
struct GroupingOptions {
    std::set<NoteKind> include_kinds;  // empty: keep every kind
    bool join_heads_to_tails = false;  // a head carries its tail's beat; the tail is consumed
    bool drop_orphan_tails = false;  // a tail without a head is not given out
};

// Notes given out group by group (see group_notes).
class NoteGroups {
public:
    std::size_t size() const { return starts_.size(); }
    std::span<const ChartNote> group(std::size_t index) const;
    void add_group(std::vector<ChartNote>::const_iterator first, std::vector<ChartNote>::const_iterator last);
    void add_note(ChartNote note);  // a group of one
    void reserve(std::size_t notes) {
        notes_.reserve(notes);
        starts_.reserve(notes);
    }

private:
    std::vector<ChartNote> notes_;
    std::vector<std::size_t> starts_;
};

NoteGroups group_notes(const std::vector<ChartNote>& notes, const GroupingOptions& options);

}  // namespace qel::simfile
