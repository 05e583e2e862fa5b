// The foot placement beyond the worked cases: rows no placement of the model
// can step, the players of couple and routine charts, steps types without a
// placement, and what is not a step.

#include "footplacement/FootPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qel::footplacement {
namespace {

using chart::ChartNote;
using chart::NoteKind;
using chart::Rational;

// 120 BPM from beat 0: half a second a beat.
const figures::ChartTiming steady({{0, 120}}, {}, 0);

ChartNote tap(Rational beat, int column, int player = 0) { return {beat, column, NoteKind::Tap, player, {}}; }

ChartNote hold(Rational beat, int column, Rational tail) { return {beat, column, NoteKind::HoldHead, 0, tail}; }

std::vector<std::string> feet_of(const PlayerPlacement& placement) {
    std::vector<std::string> feet;
    for (const PlacedRow& row : placement.rows) feet.push_back(row.feet);
    return feet;
}

// Holds on the outer panels of both pads, then a tap no bracket reaches from
// either: the model has no placement for that row. Ours places it, costed
// as impossible, flags only that row, and places the rows after it as usual.
TEST(FootPlacement, DoublesRowNoBracketReachesIsPlacedAndFlagged) {
    const std::vector<ChartNote> notes = {
        hold(0, 0, 4), hold(0, 7, 4), tap(1, 3), tap(5, 3), tap(Rational(11, 2), 4), tap(6, 3),
    };
    const ChartPlacement placement = place_feet({notes, "dance-double", steady});
    ASSERT_EQ(placement.players.size(), 1U);
    const PlayerPlacement& feet = placement.players.front();
    EXPECT_EQ(feet_of(feet), (std::vector<std::string>{"L......R", "...L....", "...L....", "....R...", "...L...."}));
    EXPECT_EQ(feet.impossible_beats, (std::vector<Rational>{1}));
    EXPECT_FALSE(feet.placed_within_model());
}

// Five arrows at once are more than four foot parts: four are placed, the
// row is flagged, and no part lands twice.
TEST(FootPlacement, RowOfMoreArrowsThanPartsIsPlacedAndFlagged) {
    std::vector<ChartNote> notes = {tap(0, 3), tap(0, 4)};
    for (const int column : {0, 1, 2, 3, 4}) notes.push_back(tap(2, column));
    const ChartPlacement placement = place_feet({notes, "dance-double", steady});
    const PlayerPlacement& feet = placement.players.front();
    ASSERT_EQ(feet.rows.size(), 2U);
    const std::string& row = feet.rows[1].feet;
    EXPECT_EQ(std::count(row.begin(), row.end(), '.'), 4) << row;
    for (const char part : {'L', 'l', 'R', 'r'}) EXPECT_EQ(std::count(row.begin(), row.end(), part), 1) << row;
    EXPECT_EQ(feet.impossible_beats, (std::vector<Rational>{2}));
}

// Couple charts split their columns, routine charts their players; each
// half is placed on its own (the same pattern gives the same feet).
TEST(FootPlacement, CoupleAndRoutineChartsArePlacedPerPlayer) {
    std::vector<ChartNote> couple, routine;
    const int pattern[] = {0, 1, 3, 1, 0};
    for (int i = 0; i < 5; ++i) {
        couple.push_back(tap(Rational(i, 4), pattern[i]));
        couple.push_back(tap(Rational(i, 4) + 8, pattern[i] + 4));
        routine.push_back(tap(Rational(i, 4), pattern[i] + 4, 0));
        routine.push_back(tap(Rational(i, 4) + 8, pattern[i] + 4, 1));
    }
    const std::vector<std::string> crossover = {"L...", ".R..", "...L", ".R..", "L..."};
    const ChartPlacement couples = place_feet({couple, "dance-couple", steady});
    ASSERT_EQ(couples.players.size(), 2U);
    for (const PlayerPlacement& player : couples.players) {
        EXPECT_EQ(feet_of(player), crossover);
        EXPECT_EQ(player.counts.crossovers, 2);
    }
    const ChartPlacement routines = place_feet({routine, "dance-routine", steady});
    ASSERT_EQ(routines.players.size(), 2U);
    EXPECT_EQ(feet_of(routines.players[0]), feet_of(routines.players[1]));
    EXPECT_EQ(routines.players[0].rows.size(), 5U);
    EXPECT_EQ(routines.players[1].rows.front().beat, 8);
}

// A hold reaches the placement as its head's tail_beat, as a Tail note of
// its own, or both: the same rows either way. Down is held from beat 0 to
// beat 3 while Left and Right alternate, then Right: the Right at beat 3 is
// a step of its own (the tail still holds), the one at 4 is after it.
TEST(FootPlacement, HoldsGivenByTailBeatOrTailNoteGiveTheSameRows) {
    const std::vector<ChartNote> taps = {tap(1, 0), tap(2, 3), tap(3, 0), tap(4, 3)};
    const ChartNote tail{3, 1, NoteKind::Tail, 0, {}};
    const ChartNote head_alone{0, 1, NoteKind::HoldHead, 0, {}};
    const std::vector<std::vector<ChartNote>> forms = {
        {hold(0, 1, 3)},
        {head_alone, tail},
        {hold(0, 1, 3), tail},
    };
    for (const auto& form : forms) {
        std::vector<ChartNote> notes = form;
        notes.insert(notes.end(), taps.begin(), taps.end());
        std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.beat < b.beat; });
        const PlayerPlacement feet = place_feet({notes, "dance-single", steady}).players.front();
        EXPECT_EQ(feet_of(feet), (std::vector<std::string>{".R..", "L...", "...L", "L...", "...R"}));
        EXPECT_EQ(feet.counts.crossovers, 1);
    }
}

// The flagged rows come by beat. The right foot holds Right while the left
// taps Left twice with a mine on Down between: a jack in a row with mines
// that no other foot can take. A lone Down after a jump either foot takes as
// cheaply.
TEST(FootPlacement, FlaggedRowsAreGivenByTheirBeats) {
    const std::vector<ChartNote> jack = {
        hold(0, 3, 4),
        tap(1, 0),
        {Rational(3, 2), 1, NoteKind::Mine, 0, {}},
        tap(2, 0),
    };
    const PlayerPlacement jacked = place_feet({jack, "dance-single", steady}).players.front();
    EXPECT_EQ(feet_of(jacked), (std::vector<std::string>{"...R", "L...", "L..."}));
    EXPECT_EQ(jacked.missed_footswitch_beats, (std::vector<Rational>{2}));
    EXPECT_EQ(jacked.counts.jacks, 1);
    EXPECT_TRUE(jacked.ambiguous_beats.empty());

    const std::vector<ChartNote> jump = {tap(0, 0), tap(0, 3), tap(1, 1), tap(2, 0)};
    const PlayerPlacement after_jump = place_feet({jump, "dance-single", steady}).players.front();
    EXPECT_EQ(after_jump.ambiguous_beats, (std::vector<Rational>{1}));
    EXPECT_TRUE(after_jump.missed_footswitch_beats.empty());
}

TEST(FootPlacement, OtherStepsTypesHaveNoneAndSaySo) {
    const std::vector<ChartNote> notes = {tap(0, 0), tap(1, 4)};
    for (const char* type : {"pump-single", "dance-solo", "kb7-single"}) {
        const ChartPlacement placement = place_feet({notes, type, steady});
        EXPECT_TRUE(placement.players.empty());
        EXPECT_EQ(placement.none_reason, std::string("foot placement: none for ") + type);
    }
}

// Mines, fakes and the notes of beats that are not judged are no steps; a
// mine still belongs to the next row and makes the foot standing there move.
TEST(FootPlacement, OnlyJudgedTapsHeadsAndLiftsAreSteps) {
    const std::vector<ChartNote> notes = {
        tap(0, 0), {Rational(1, 2), 2, NoteKind::Fake, 0, {}}, {1, 3, NoteKind::Lift, 0, {}},
        tap(2, 1), {Rational(5, 2), 1, NoteKind::Mine, 0, {}}, tap(3, 2),
        tap(3, 1),  // a jump in a fake segment below
        tap(4, 1),
    };
    figures::TimingTags tags;
    tags.bpms = "0=120";
    tags.fakes = "3=0.5";  // beat 3 is not judged
    const figures::ChartTiming faked = figures::ChartTiming::from_ssc(tags, "0.83");
    const ChartPlacement placement = place_feet({notes, "dance-single", faked});
    const PlayerPlacement& feet = placement.players.front();
    EXPECT_EQ(feet_of(feet), (std::vector<std::string>{"L...", "...R", ".L..", ".R.."}));
    EXPECT_EQ(feet.counts.footswitches, 1);  // the mine on Down moves the left foot off it
}

}  // namespace
}  // namespace qel::footplacement
