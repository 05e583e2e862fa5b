#pragma once

#include "chart/ChartNote.h"
#include "chart/NoteKind.h"
#include "simfile/SmChart.h"

#include <cstddef>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qel::simfile {

// A chart's note data read as notes. Notes come in the order of the text:
// player section, then beat, then column. Heads are not joined to tails here.
struct NoteData {
    int columns = 0;
    std::vector<ChartNote> notes;
};

// Throws SimfileError naming the chart's file and line.
NoteData read_note_data(const SmChart& chart);

// Settings of the grouping pass.
struct GroupingOptions {
    std::set<NoteKind> include_kinds;  // empty: keep every kind
    bool join_heads_to_tails = false;   // a head carries its tail's beat; the tail is consumed
    bool drop_orphan_tails = false;     // a tail without a head is not given out
};

// Notes given out group by group (see group_notes).
class NoteGroups {
public:
    std::size_t size() const { return starts_.size(); }
    std::span<const ChartNote> group(std::size_t index) const;
    void add_group(std::vector<ChartNote>::const_iterator first, std::vector<ChartNote>::const_iterator last);
    void add_note(ChartNote note);  // a group of one

private:
    std::vector<ChartNote> notes_;
    std::vector<std::size_t> starts_;
};

NoteGroups group_notes(const std::vector<ChartNote>& notes, const GroupingOptions& options);

// Receives the writer's warnings about notes written in a fallback form.
using WarningSink = std::function<void(const std::string&)>;
WarningSink stderr_warnings();

// Builds note data text from notes and a column count (see the writer for
// how collisions and out-of-range notes are handled).
std::string build_note_data(const std::vector<ChartNote>& notes, int columns,
                            const WarningSink& warn = stderr_warnings());

}  // namespace qel::simfile
