#include "chartdiff/ChartDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel::chartdiff {
namespace {

using chart::ChartNote;
using chart::NoteKind;
using chart::Rational;

ChartNote note(Rational beat, int column, NoteKind kind = NoteKind::Tap, int player = 0) {
    return {.beat = beat, .column = column, .kind = kind, .player = player, .tail_beat = std::nullopt};
}

ChartNote hold(Rational beat, int column, Rational tail, NoteKind kind = NoteKind::HoldHead) {
    ChartNote head = note(beat, column, kind);
    head.tail_beat = tail;
    return head;
}

// A chart over three measures: taps, a jump, a hold, a mine and the second
// player's tap on the same beat and column as the first player's.
std::vector<ChartNote> base_chart() {
    return {note(0, 0),
            note(Rational(1, 2), 1),
            hold(1, 2, 3),
            note(4, 0),
            note(4, 3),
            note(4, 0, NoteKind::Tap, 1),
            note(Rational(17, 4), 1, NoteKind::Mine),
            note(8, 3)};
}

// Short names for a note in the lists, so that a row reads as what changed.
std::string place(const ChartNote& n) {
    return "p" + std::to_string(n.player) + "@" + n.beat.to_string() + "c" + std::to_string(n.column);
}

std::vector<std::string> places(const std::vector<ChartNote>& notes) {
    std::vector<std::string> out;
    for (const ChartNote& n : notes) out.push_back(place(n));
    return out;
}

std::vector<std::string> places(const std::vector<NoteChange>& changes) {
    std::vector<std::string> out;
    for (const NoteChange& c : changes) out.push_back(place(c.a));
    return out;
}

struct DiffCase {
    const char* name;
    void (*edit)(std::vector<ChartNote>& b);  // makes chart B from the base chart
    std::vector<std::string> only_in_a, only_in_b, kind_changed, length_changed;
    std::vector<MeasureChange> measures;
};

const DiffCase diff_cases[] = {
    {"same", [](std::vector<ChartNote>&) {}, {}, {}, {}, {}, {}},
    {"added",
     [](std::vector<ChartNote>& b) { b.push_back(note(Rational(33, 4), 2)); },
     {},
     {"p0@33/4c2"},
     {},
     {},
     {{.measure = 2, .added = 1}}},
    {"removed",
     [](std::vector<ChartNote>& b) { b.erase(b.begin() + 1); },
     {"p0@1/2c1"},
     {},
     {},
     {},
     {{.measure = 0, .removed = 1}}},
    // A note moved to another column is one removed and one added.
    {"moved",
     [](std::vector<ChartNote>& b) { b[3].column = 1; },
     {"p0@4c0"},
     {"p0@4c1"},
     {},
     {},
     {{.measure = 1, .added = 1, .removed = 1}}},
    {"kind_changed",
     [](std::vector<ChartNote>& b) { b[6].kind = NoteKind::Tap; },
     {},
     {},
     {"p0@17/4c1"},
     {},
     {{.measure = 1, .changed = 1}}},
    {"hold_to_roll",
     [](std::vector<ChartNote>& b) { b[2].kind = NoteKind::RollHead; },
     {},
     {},
     {"p0@1c2"},
     {},
     {{.measure = 0, .changed = 1}}},
    {"hold_length_changed",
     [](std::vector<ChartNote>& b) { b[2].tail_beat = Rational(7, 2); },
     {},
     {},
     {},
     {"p0@1c2"},
     {{.measure = 0, .changed = 1}}},
    // The second player's note differs only in its player from the first's.
    {"second_player_note_removed",
     [](std::vector<ChartNote>& b) { b.erase(b.begin() + 5); },
     {"p1@4c0"},
     {},
     {},
     {},
     {{.measure = 1, .removed = 1}}},
    {"second_player_note_added",
     [](std::vector<ChartNote>& b) { b.push_back(note(8, 3, NoteKind::Tap, 1)); },
     {},
     {"p1@8c3"},
     {},
     {},
     {{.measure = 2, .added = 1}}},
    // Changes in measures 0 and 2, counted apart; the lists in beat order.
    {"several_measures",
     [](std::vector<ChartNote>& b) {
         b.front().kind = NoteKind::Mine;
         b.back().column = 0;
         b.insert(b.begin(), note(Rational(1, 4), 3));
     },
     {"p0@8c3"},
     {"p0@1/4c3", "p0@8c0"},
     {"p0@0c0"},
     {},
     {{.measure = 0, .added = 1, .changed = 1}, {.measure = 2, .added = 1, .removed = 1}}},
};

class ChartDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(ChartDiffTest, FindsWhatChartBChanged) {
    const DiffCase& c = GetParam();
    const std::vector<ChartNote> a = base_chart();
    std::vector<ChartNote> b = a;
    c.edit(b);
    const ChartDiff diff = compare_charts(a, nullptr, b, nullptr);
    EXPECT_EQ(places(diff.only_in_a), c.only_in_a);
    EXPECT_EQ(places(diff.only_in_b), c.only_in_b);
    EXPECT_EQ(places(diff.kind_changed), c.kind_changed);
    EXPECT_EQ(places(diff.length_changed), c.length_changed);
    EXPECT_EQ(diff.measures, c.measures);
    EXPECT_EQ(diff.charts_differ(), !c.measures.empty());
    EXPECT_FALSE(diff.timing_differs.has_value()) << "no timing given";

    // The other way round, every addition is a removal and each change keeps its sides.
    const ChartDiff back = compare_charts(b, nullptr, a, nullptr);
    EXPECT_EQ(places(back.only_in_a), c.only_in_b);
    EXPECT_EQ(places(back.only_in_b), c.only_in_a);
    EXPECT_EQ(places(back.kind_changed), c.kind_changed);
    for (std::size_t i = 0; i < diff.length_changed.size(); ++i) {
        EXPECT_EQ(back.length_changed.at(i).a, diff.length_changed[i].b);
        EXPECT_EQ(back.length_changed.at(i).b, diff.length_changed[i].a);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChartDiffTest, ::testing::ValuesIn(diff_cases),
                         [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

TEST(ChartDiffChangeTest, KeepsBothSidesOfAChange) {
    const std::vector<ChartNote> a = base_chart();
    std::vector<ChartNote> b = a;
    b[2].tail_beat = Rational(7, 2);
    b[6].kind = NoteKind::Lift;
    const ChartDiff diff = compare_charts(a, nullptr, b, nullptr);
    ASSERT_EQ(diff.length_changed.size(), 1u);
    EXPECT_EQ(diff.length_changed[0].a.tail_beat, Rational(3));
    EXPECT_EQ(diff.length_changed[0].b.tail_beat, Rational(7, 2));
    ASSERT_EQ(diff.kind_changed.size(), 1u);
    EXPECT_EQ(diff.kind_changed[0].a.kind, NoteKind::Mine);
    EXPECT_EQ(diff.kind_changed[0].b.kind, NoteKind::Lift);
    // The figures of both, side by side.
    EXPECT_EQ(diff.figures_a.mines, 1);
    EXPECT_EQ(diff.figures_b.mines, 0);
    EXPECT_EQ(diff.figures_a.notes, diff.figures_b.notes - 1) << "a lift counts as a note, a mine does not";
}

// Chart data gives a hold's tail as a note of its own as well as on its head;
// a simfile's joined notes give it on the head only. Both are the same chart.
// A tail that ends no head is a note of its own, and differs.
TEST(ChartDiffTailTest, ReadsATailThatEndsAHeadAsPartOfIt) {
    const std::vector<ChartNote> joined = base_chart();
    std::vector<ChartNote> with_tails = joined;
    with_tails.insert(with_tails.begin() + 3, note(3, 2, NoteKind::Tail));
    EXPECT_FALSE(compare_charts(joined, nullptr, with_tails, nullptr).charts_differ());

    std::vector<ChartNote> stray_tail = joined;
    stray_tail.push_back(note(9, 1, NoteKind::Tail));
    const ChartDiff diff = compare_charts(joined, nullptr, stray_tail, nullptr);
    EXPECT_EQ(places(diff.only_in_b), std::vector<std::string>{"p0@9c1"});
}

// Notes in any order are matched as in order: chart data sorts by beat only.
TEST(ChartDiffOrderTest, MatchesNotesGivenInAnyOrder) {
    const std::vector<ChartNote> a = base_chart();
    const std::vector<ChartNote> b(a.rbegin(), a.rend());
    EXPECT_FALSE(compare_charts(a, nullptr, b, nullptr).charts_differ());
}

// SSC timing at 120 BPM, beat 0 at 0.1 s.
figures::TimingTags ssc_tags(const char* stops, const char* delays, const char* warps, const char* fakes) {
    return figures::TimingTags{"0=120", stops, delays, warps, fakes, "-0.1"};
}

TEST(ChartDiffTimingTest, ComparesTimingWhenBothHaveIt) {
    using figures::ChartTiming;
    const ChartTiming base = ChartTiming::from_sm("0=120", "", "-0.1");
    struct Case {
        const char* name;
        ChartTiming b;
        bool differs;
    };
    const Case cases[] = {
        {"same", ChartTiming::from_sm("0.000=120.000", "", "-0.100"), false},
        {"bpm_change_added", ChartTiming::from_sm("0=120,8=140", "", "-0.1"), true},
        {"bpm_changed", ChartTiming::from_sm("0=121", "", "-0.1"), true},
        {"stop_added", ChartTiming::from_sm("0=120", "4=0.5", "-0.1"), true},
        {"offset_changed", ChartTiming::from_sm("0=120", "", "0"), true},
        {"delay_added", ChartTiming::from_ssc(ssc_tags("", "4=0.5", "", ""), "0.83"), true},
        {"warp_added", ChartTiming::from_ssc(ssc_tags("", "", "4=1", ""), "0.83"), true},
        {"fake_segment_added", ChartTiming::from_ssc(ssc_tags("", "", "", "4=1"), "0.83"), true},
        {"ssc_the_same", ChartTiming::from_ssc(ssc_tags("2=-1", "", "", ""), "0.83"), false},
    };
    const std::vector<ChartNote> notes = base_chart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartDiff diff = compare_charts(notes, &base, notes, &c.b);
        EXPECT_EQ(diff.timing_differs, c.differs);
        EXPECT_EQ(diff.charts_differ(), c.differs) << "the notes are the same";
        EXPECT_TRUE(diff.measures.empty());
    }
    EXPECT_FALSE(compare_charts(notes, &base, notes, nullptr).timing_differs.has_value()) << "only A has timing";
}

TEST(ChartDiffMeasureTest, CountsEachChangeInTheMeasureOfItsBeat) {
    const std::vector<ChartNote> a = {note(Rational(15, 4), 0), note(4, 0)};
    const std::vector<ChartNote> b = {note(Rational(1, 3) + 3 * 4 * 1000, 0)};
    const ChartDiff diff = compare_charts(a, nullptr, b, nullptr);
    const std::vector<MeasureChange> expected = {
        {.measure = 0, .removed = 1}, {.measure = 1, .removed = 1}, {.measure = 3000, .added = 1}};
    EXPECT_EQ(diff.measures, expected);
}

TEST(ChartDiffMeasureTest, RefusesANoteBeforeBeatZeroAsTheFiguresDo) {
    EXPECT_THROW(compare_charts({note(-1, 0)}, nullptr, {}, nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace qel::chartdiff
