/*
 * Checks how a scene prepares notes for drawing: it sorts them by beat, joins heads to their
 * tails, and answers which notes and hold bodies fall in a range of beats. The pad split of the
 * steps types is checked apart from any scene.
 */
#include "drawing/ChartScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qel::chart::ChartNote;
using qel::chart::NoteKind;
using qel::chart::Rational;
using qel::drawing::ChartScene;
using qel::drawing::SceneNote;

// Gives the head beats in the order the scene visits the bodies, so the comparisons below also
// check that order.
std::vector<double> body_heads(const ChartScene& scene, double from, double to) {
    std::vector<double> heads;
    scene.for_each_body_between(from, to, [&](const SceneNote& note) { heads.push_back(note.beat); });
    return heads;
}

TEST(ChartSceneTest, SortsNotesJoinsTailsAndFindsWhatOverlapsARange) {
    // Out of order, as a second player's section follows the first's; a long
    // hold early on, short ones later, an orphan tail, a keysound.
    const std::vector<ChartNote> notes{
        {Rational(20), 0, NoteKind::Tap, 1, std::nullopt},
        {Rational(0), 0, NoteKind::HoldHead, 0, std::nullopt},
        {Rational(4), 1, NoteKind::RollHead, 0, std::nullopt},
        {Rational(5), 1, NoteKind::Tail, 0, std::nullopt},
        {Rational(30), 0, NoteKind::Tail, 0, std::nullopt},
        {Rational(6), 2, NoteKind::Tail, 0, std::nullopt},
        {Rational(8), 3, NoteKind::Keysound, 0, std::nullopt},
        {Rational(9), 7, NoteKind::Tap, 0, std::nullopt},  // beyond the 4 columns
    };
    const ChartScene scene(notes, 4);

    // Of eight notes three remain: two heads that took in their tails and the second player's tap.
    // The orphan tail and the keysound are dropped, and the tap in column 7 is only counted.
    ASSERT_EQ(scene.notes().size(), 3u);
    EXPECT_EQ(scene.notes()[0].beat, 0);
    EXPECT_EQ(scene.notes()[0].tail, 30);
    EXPECT_EQ(scene.notes()[1].kind, NoteKind::RollHead);
    EXPECT_EQ(scene.notes()[1].tail, 5);
    EXPECT_EQ(scene.notes()[2].player, 1);
    EXPECT_EQ(scene.notes_outside_columns(), 1u);
    EXPECT_EQ(scene.last_beat(), 30);
    // Beat 30 lies in the eighth measure of four beats, as 30 / 4 = 7.5 is rounded up.
    EXPECT_EQ(scene.measures(), 8);

    // The end of the range is excluded: the tap on beat 20 appears only once the range reaches
    // 20.5.
    EXPECT_EQ(scene.notes_between(4, 20).size(), 1u);
    EXPECT_EQ(scene.notes_between(4, 20.5).size(), 2u);
    // The long hold reaches every range it spans; the roll only its own.
    EXPECT_EQ(body_heads(scene, 25, 26), std::vector<double>({0}));
    EXPECT_EQ(body_heads(scene, 4.5, 4.6), std::vector<double>({0, 4}));
    // A body that ends exactly where the range starts is left out.
    EXPECT_EQ(body_heads(scene, 30, 40), std::vector<double>{});
}

// The second pad starts at half the columns, and 0 means a single pad. The style decides whatever
// its letter case, not the width: six columns of solo are still one pad.
TEST(ChartSceneTest, TwoPadsForDoubleCoupleAndRoutineStyles) {
    EXPECT_EQ(qel::drawing::second_pad_column("dance-double", 8), 4);
    EXPECT_EQ(qel::drawing::second_pad_column("pump-couple", 10), 5);
    EXPECT_EQ(qel::drawing::second_pad_column("qel-Double", 8), 4);
    EXPECT_EQ(qel::drawing::second_pad_column("dance-routine", 8), 4);
    EXPECT_EQ(qel::drawing::second_pad_column("dance-single", 4), 0);
    EXPECT_EQ(qel::drawing::second_pad_column("dance-solo", 6), 0);
}

}  // namespace
