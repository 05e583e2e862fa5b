/*
 * Writes a note as text such as "hold head at beat 3/2 column 0 player 1 to beat 4".
 */
#include "chart/ChartNote.h"

namespace qel::chart {

std::ostream& operator<<(std::ostream& out, const ChartNote& note) {
    out << note_kind_name(note.kind) << " at beat " << note.beat << " column " << note.column << " player "
        << note.player;
    if (note.tail_beat) out << " to beat " << *note.tail_beat;
    return out;
}

}  // namespace qel::chart
