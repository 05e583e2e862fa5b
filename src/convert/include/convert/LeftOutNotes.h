#pragma once

#include "chart/ChartNote.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qel::convert {

// The notes of an SM chart that the service's chart data cannot hold, counted
// by kind: rolls (counted by their heads; their tails go with them), lifts,
// fakes, keysounds and attacks. The conversion leaves them out.
class LeftOutNotes {
public:
    LeftOutNotes() = default;
    // Counts the notes of `notes` (as the note data reader gives them) whose
    // kind the conversion drops.
    explicit LeftOutNotes(const std::vector<chart::ChartNote>& notes);

    // True for a kind the conversion leaves out (a roll counts by its head).
    static bool left_out(chart::NoteKind kind);

    std::int64_t rolls = 0, lifts = 0, fakes = 0, keysounds = 0, attacks = 0;

    bool none() const { return rolls + lifts + fakes + keysounds + attacks == 0; }

    // One line naming what is left out with counts, "" when nothing is:
    // "2 rolls and 1 lift are left out: the service's chart data has no rolls
    // or lifts".
    std::string warning() const;
};

}  // namespace qel::convert
