/*
 * Checks how group_notes turns a flat list of notes into ordered groups. Notes are written as
 * short texts, which notes() parses and group_texts() gives back, so the table cases compare plain
 * strings. Each case brings its own options, which decide whether heads join their tails, what
 * becomes of orphans and which kinds stay. Two further tests look at the ChartNote values
 * themselves: one compares the order with a stable sort, the other follows the vector's storage
 * through the call.
 */
#include "TestNotes.h"

#include "convert/SmToQel.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <random>

namespace qel::simfile {
namespace {

using convert::sm_to_qel_grouping;
using test::group_texts;
using test::notes;

// Beyond the join, everything stays at the GroupingOptions defaults. The cases that use it show
// the difference from sm_to_qel_grouping: rolls and orphan tails stay in the result.
GroupingOptions join_only() {
    GroupingOptions o;
    o.join_heads_to_tails = true;
    return o;
}

// In the note texts "3/2 c0 3" is beat 3/2, column 0, kind character 3. A "p1" at the end puts the
// note on the second player, and "->2" is the tail beat that a joined head carries.
struct GroupCase {
    const char* name;
    GroupingOptions options;
    std::vector<std::string> in;
    std::vector<std::string> out;
};

// Cases print as their names in test listings and failure messages.
void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.name; }

class Grouping : public testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, GivesNotesOneByOne) {
    EXPECT_EQ(group_texts(group_notes(notes(GetParam().in), GetParam().options)), GetParam().out);
}

// A head stays open until a tail in its own column, for its own player, closes it or another head
// there replaces it. In second_head_takes_the_tail the head at 1 replaces the one at 0, so the
// tail at 2 gives "1 c0 2 ->2" and the first head becomes a tap. Filtering must not come before
// pairing: in roll_tail_never_joins_earlier_hold the roll at 1 uses up the tail at 2 before it is
// left out, so the hold at 0 ends as a tap instead of reaching to 2.
const GroupCase group_cases[] = {
    {"hold_joined", sm_to_qel_grouping(), {"0 c0 2", "3/2 c0 3", "5 c1 1"}, {"0 c0 2 ->3/2", "5 c1 1"}},
    {"roll_left_out_with_its_tail", sm_to_qel_grouping(), {"0 c0 4", "1 c0 3", "2 c0 1"}, {"2 c0 1"}},
    {"roll_tail_never_joins_earlier_hold", sm_to_qel_grouping(), {"0 c0 2", "1 c0 4", "2 c0 3"}, {"0 c0 1"}},
    {"roll_kept_when_asked", join_only(), {"0 c0 4", "1 c0 3"}, {"0 c0 4 ->1"}},
    {"orphan_tail_dropped", sm_to_qel_grouping(), {"1 c2 3", "2 c2 1"}, {"2 c2 1"}},
    {"orphan_tail_kept", join_only(), {"1 c2 3", "2 c2 1"}, {"1 c2 3", "2 c2 1"}},
    {"orphan_head_at_end_becomes_tap", sm_to_qel_grouping(), {"0 c1 2", "1 c0 1"}, {"0 c1 1", "1 c0 1"}},
    {"orphan_roll_head_left_out", sm_to_qel_grouping(), {"0 c1 4"}, {}},
    {"second_head_takes_the_tail", sm_to_qel_grouping(), {"0 c0 2", "1 c0 2", "2 c0 3"}, {"0 c0 1", "1 c0 2 ->2"}},
    {"note_inside_hold_does_not_end_it",
     sm_to_qel_grouping(),
     {"0 c0 2", "1 c0 M", "2 c0 1", "3 c0 3"},
     {"0 c0 2 ->3", "1 c0 M", "2 c0 1"}},
    {"tail_of_other_column_or_player",
     sm_to_qel_grouping(),
     {"0 c0 2", "1 c1 3", "1 c0 3 p1", "2 c0 3"},
     {"0 c0 2 ->2"}},
    {"players_hold_separately",
     sm_to_qel_grouping(),
     {"0 c0 2", "0 c0 2 p1", "1 c0 3 p1", "2 c0 3"},
     {"0 c0 2 ->2", "0 c0 2 p1 ->1"}},
    {"jump_keeps_every_note",
     sm_to_qel_grouping(),
     {"4 c3 1", "4 c0 1", "4 c2 M", "4 c1 2", "5 c1 3"},
     {"4 c0 1", "4 c1 2 ->5", "4 c2 M", "4 c3 1"}},
    {"order_beat_player_column",
     GroupingOptions{},
     {"2 c0 1 p1", "1 c3 1", "1 c1 1 p1", "1 c2 1", "0 c0 1 p1", "1/2 c3 1"},
     {"0 c0 1 p1", "1/2 c3 1", "1 c2 1", "1 c3 1", "1 c1 1 p1", "2 c0 1 p1"}},
    {"other_kinds_filtered", sm_to_qel_grouping(), {"0 c0 L", "0 c1 F", "0 c2 K", "0 c3 A", "1 c0 1"}, {"1 c0 1"}},
    {"empty_filter_keeps_all_kinds",
     GroupingOptions{},
     {"0 c0 L", "0 c1 F", "0 c2 2", "1 c2 3"},
     {"0 c0 L", "0 c1 F", "0 c2 2", "1 c2 3"}},
    {"without_join_orphans_still_dropped",
     GroupingOptions{{}, false, true},
     {"0 c0 2", "1 c0 3", "2 c0 3"},
     {"0 c0 2", "1 c0 3"}},
    {"without_join_orphan_head_unchanged", GroupingOptions{{}, false, false}, {"0 c0 4"}, {"0 c0 4"}},
    {"joined_head_is_kept_as_given", sm_to_qel_grouping(), {"0 c0 2 ->7", "1 c0 3"}, {"0 c0 2 ->7"}},
    {"zero_length_hold", sm_to_qel_grouping(), {"1 c0 2", "1 c0 3"}, {"1 c0 2 ->1"}},
    {"nothing", sm_to_qel_grouping(), {}, {}},
};

// GoogleTest builds test names from these, so each name in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Grouping, testing::ValuesIn(group_cases),
                         [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(NoteGroups, OrderIsStableForAnyInputOrder) {
    // Two players' runs (as read_note_data gives them) and a shuffled list
    // both come out in order of beat, player, column, with ties in input order.
    std::vector<chart::ChartNote> in;
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        chart::ChartNote n;
        // Numerators 0 to 39 over 1 to 3 give few distinct beats for 400 notes, so equal keys turn
        // up and the order of ties is put to the test.
        n.beat = chart::Rational(static_cast<long long>(random() % 40), 1 + static_cast<long long>(random() % 3));
        n.column = static_cast<int>(random() % 4);
        n.player = static_cast<int>(random() % 2);
        // With no heads or tails there is nothing to join, so each note must come out as a group
        // of its own. The two kinds also make a swapped tie visible.
        n.kind = random() % 2 ? chart::NoteKind::Tap : chart::NoteKind::Mine;
        in.push_back(n);
    }
    auto key_less = [](const chart::ChartNote& a, const chart::ChartNote& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        if (a.player != b.player) return a.player < b.player;
        return a.column < b.column;
    };
    std::vector<chart::ChartNote> runs = in;
    std::stable_sort(runs.begin(), runs.end(), [](const chart::ChartNote& a, const chart::ChartNote& b) {
        return a.player != b.player ? a.player < b.player : a.beat < b.beat;
    });
    for (const auto& input : {in, runs}) {
        std::vector<chart::ChartNote> expected = input;
        std::stable_sort(expected.begin(), expected.end(), key_less);
        const NoteGroups groups = group_notes(input, GroupingOptions{});
        // Stops here on a mismatch, since the loop below indexes expected by the group number.
        ASSERT_EQ(groups.size(), expected.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            ASSERT_EQ(groups.group(i).size(), 1u);
            EXPECT_EQ(groups.group(i)[0], expected[i]) << i;
        }
    }
}

TEST(NoteGroups, GroupsTheNotesWithoutCopyingThem) {
    // The pass takes the notes by value: given an rvalue it changes them in
    // place and gives out references into the same storage.
    std::vector<chart::ChartNote> in = notes({"1 c0 1", "0 c1 2", "2 c1 3"});
    // Taken before the move: moving a vector hands over its buffer, so the address still serves
    // for comparison afterwards.
    const chart::ChartNote* storage = in.data();
    const NoteGroups groups = group_notes(std::move(in), sm_to_qel_grouping());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(&groups.note(0), storage + 1);  // the head, now carrying its tail's beat
    EXPECT_EQ(groups.note(0).tail_beat, chart::Rational(2));
    // The tap was first in the input but comes second by beat. Its address shows that the groups
    // are put in order while the notes stay where they were.
    EXPECT_EQ(&groups.note(1), storage);
    EXPECT_EQ(groups.group(1).size(), 1u);
}

}  // namespace
}  // namespace qel::simfile
