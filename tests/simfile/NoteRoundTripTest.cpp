// Notes written by build_note_data / write_simfile and read back.
#include "TestNotes.h"

#include "convert/SmToQel.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace qel::simfile {
namespace {

using test::in_text_order;
using test::note_texts;

// Leaves the other fields at their defaults; these tests need just the steps type and the rows to
// get notes back.
SmChart chart_with(const std::string& steps_type, std::string note_data) {
    SmChart chart;
    chart.steps_type = steps_type;
    chart.note_data = std::move(note_data);
    return chart;
}

// Random notes of every kind, both players, on grids of many sizes; at most
// one note per cell, so nothing collides.
std::vector<chart::ChartNote> random_notes(unsigned seed, int count, int columns) {
    const long long grids[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 24, 48, 64, 96};
    const chart::NoteKind kinds[] = {chart::NoteKind::Tap,      chart::NoteKind::HoldHead, chart::NoteKind::Tail,
                                     chart::NoteKind::RollHead, chart::NoteKind::Mine,     chart::NoteKind::Lift,
                                     chart::NoteKind::Fake,     chart::NoteKind::Keysound, chart::NoteKind::Attack};
    std::mt19937 random(seed);
    std::set<std::string> cells;
    std::vector<chart::ChartNote> notes;
    while (static_cast<int>(notes.size()) < count) {
        chart::ChartNote n;
        const long long grid = grids[random() % std::size(grids)];
        // The numerator stays below 40 * grid, so beats lie in 0 to just under 40: grid 4 gives 0
        // to 159 quarters, the last being 39 3/4.
        n.beat = chart::Rational(static_cast<long long>(random() % (40 * grid)), grid);
        n.column = static_cast<int>(random() % static_cast<unsigned>(columns));
        n.player = static_cast<int>(random() % 2);
        // Kinds are drawn independently, so heads without tails and tails without heads are part
        // of the input.
        n.kind = kinds[random() % std::size(kinds)];
        // A cell already taken is drawn again, so the list ends with exactly count notes. count
        // must stay below the number of possible cells, or the loop would not end.
        if (cells.insert(n.beat.to_string() + "/" + std::to_string(n.column) + "/" + std::to_string(n.player)).second) {
            notes.push_back(n);
        }
    }
    return notes;
}

TEST(NoteRoundTrip, BuildThenReadGivesTheSameNotes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<chart::ChartNote> in = random_notes(seed, 300, 8);
        const NoteData back = read_note_data(chart_with("dance-routine", build_note_data(in, 8)));
        EXPECT_EQ(back.columns, 8);
        // random_notes gives its notes in no order, while reading follows the rows, so the input
        // is sorted the same way before comparing.
        EXPECT_EQ(note_texts(back.notes), note_texts(in_text_order(in))) << "seed " << seed;
    }
}

TEST(NoteRoundTrip, UnknownStepsTypeKeepsItsColumnsThroughWriting) {
    // The steps type is the same for the four widths, so the column count can come only from the
    // rows themselves.
    for (int columns : {1, 3, 7, 13}) {
        const std::vector<chart::ChartNote> in = random_notes(99, 50, columns);
        const NoteData back = read_note_data(chart_with("qel-single", build_note_data(in, columns)));
        EXPECT_EQ(back.columns, columns);
        EXPECT_EQ(note_texts(back.notes), note_texts(in_text_order(in)));
        // Without notes the width must still show, so build_note_data has to write empty rows of
        // the given width.
        EXPECT_EQ(read_note_data(chart_with("qel-single", build_note_data({}, columns))).columns, columns);
    }
}

TEST(NoteRoundTrip, GroupedHoldsReadBackAsTheSameGroups) {
    const GroupingOptions options = convert::sm_to_qel_grouping();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<chart::ChartNote> raw = random_notes(seed, 300, 4);
        const NoteGroups groups = group_notes(raw, options);
        std::vector<chart::ChartNote> kept;
        // One note per group goes on. A joined head holds its tail as tail_beat and no separate
        // tail note is added, so build_note_data must write the tail from that field for the
        // second grouping to find it. Orphans were settled in the first pass, which leaves the
        // second nothing to change.
        for (std::size_t i = 0; i < groups.size(); ++i) kept.push_back(groups.group(i).front());
        const NoteData back = read_note_data(chart_with("dance-routine", build_note_data(kept, 4)));
        const NoteGroups again = group_notes(back.notes, options);
        EXPECT_EQ(test::group_texts(again), test::group_texts(groups)) << "seed " << seed;
    }
}

TEST(NoteRoundTrip, SimfileWithNotesReadsBack) {
    const std::vector<chart::ChartNote> in = random_notes(5, 500, 8);
    SmSimfile sm;
    sm.set_property("TITLE", "Round trip");
    // Here the rows also pass through the simfile syntax, so this catches note data that
    // write_simfile or read_simfile would alter.
    sm.charts.push_back(chart_with("dance-routine", build_note_data(in, 8)));
    sm.charts.back().meter = "12";
    const SmSimfile back = read_simfile(write_simfile(sm), "back.sm");
    ASSERT_EQ(back.charts.size(), 1u);
    EXPECT_EQ(back.charts[0].meter, "12");
    EXPECT_EQ(note_texts(read_note_data(back.charts[0]).notes), note_texts(in_text_order(in)));
}

}  // namespace
}  // namespace qel::simfile
