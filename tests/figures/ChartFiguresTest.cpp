// The figures of small charts, each counted by hand from its note data.

#include "figures/ChartFigures.h"

#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"
#include "simfile/StepsTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qel::figures {
namespace {

// The notes of SM note data as the stats command reads them: heads joined to
// their tails; with the layout the stats command gives the figures.
struct ReadChart {
    std::vector<chart::ChartNote> notes;
    ChartLayout layout;
};

ReadChart read_chart(const std::string& steps_type, const std::string& note_data) {
    simfile::SmChart chart;
    chart.steps_type = steps_type;
    chart.note_data = note_data;
    simfile::GroupingOptions joined;
    joined.join_heads_to_tails = true;
    simfile::NoteData data = simfile::read_note_data(chart);
    const simfile::NoteGroups groups = simfile::group_notes(std::move(data.notes), joined);
    ReadChart read{{}, ChartLayout{simfile::couple_player_columns(steps_type), data.measures}};
    for (std::size_t i = 0; i < groups.size(); ++i) read.notes.push_back(groups.note(i));
    return read;
}

ChartFigures figures_of(const std::string& steps_type, const std::string& note_data) {
    const ReadChart read = read_chart(steps_type, note_data);
    return chart_figures(read.notes, nullptr, read.layout);
}

// A measure of 16 rows whose first `notes` rows hold a tap.
std::string measure(int notes) {
    std::string rows;
    for (int row = 0; row < 16; ++row) rows += row < notes ? "1000\n" : "0000\n";
    return rows;
}

std::string measures(const std::vector<int>& notes_per_measure) {
    std::string text;
    for (const int notes : notes_per_measure) text += (text.empty() ? "" : ",\n") + measure(notes);
    return text;
}

struct Timing {
    const char* bpms;
    const char* stops;
    const char* offset;
};

struct Figures {
    std::int64_t notes, holds, rolls, mines;
    std::array<std::int64_t, 2> jumps, hands;
    int measures;
    std::vector<int> notes_per_measure;
    std::vector<int> stream_rows_per_measure;
    std::string breakdown, total_stream;
    std::optional<double> seconds;
    std::vector<double> notes_per_second;
};

struct FiguresCase {
    const char* name;
    const char* steps_type;
    std::string note_data;
    std::optional<Timing> timing;
    Figures expected;
};

void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }

class ChartFiguresTest : public testing::TestWithParam<FiguresCase> {};

TEST_P(ChartFiguresTest, CountsAsByHand) {
    const FiguresCase& c = GetParam();
    std::optional<ChartTiming> timing;
    if (c.timing) timing = ChartTiming::from_sm(c.timing->bpms, c.timing->stops, c.timing->offset);
    const ReadChart read = read_chart(c.steps_type, c.note_data);
    const ChartFigures figures = chart_figures(read.notes, timing ? &*timing : nullptr, read.layout);

    const Figures& e = c.expected;
    EXPECT_EQ(figures.notes, e.notes);
    EXPECT_EQ(figures.jumps, e.jumps);
    EXPECT_EQ(figures.hands, e.hands);
    EXPECT_EQ(figures.holds, e.holds);
    EXPECT_EQ(figures.rolls, e.rolls);
    EXPECT_EQ(figures.mines, e.mines);
    EXPECT_EQ(figures.measures, e.measures);
    EXPECT_EQ(figures.notes_per_measure, e.notes_per_measure);
    EXPECT_EQ(figures.stream_rows_per_measure, e.stream_rows_per_measure);
    EXPECT_EQ(figures.breakdown.detailed, e.breakdown);
    EXPECT_EQ(figures.breakdown.total_stream, e.total_stream);
    EXPECT_EQ(figures.seconds, e.seconds);
    EXPECT_EQ(figures.notes_per_second, e.notes_per_second);
    if (e.seconds) {
        const auto& nps = e.notes_per_second;
        EXPECT_EQ(figures.peak_nps, nps.empty() ? 0.0 : *std::max_element(nps.begin(), nps.end()));
    } else {
        EXPECT_EQ(figures.peak_nps, std::nullopt);
    }
}

// The rows of a measure, one per line.
std::string rows(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> repeated(int times, const std::string& row) { return std::vector<std::string>(times, row); }

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ChartFiguresTest,
    testing::Values(
        // Two notes starting on a row make a jump, three or four a hand; a
        // mine beside a tap does not, a hold head beside a lift does. At 120
        // BPM a measure lasts 2 s; the chart ends with the hold's tail, beat 6.
        FiguresCase{"jump_against_hand",
                    "dance-single",
                    "1100\n1110\n1111\n1M00\n,\n2L00\n0000\n3000\n0000\n",
                    Timing{"0=120", "", ""},
                    {12, 1, 0, 1, {2, 0}, {2, 0}, 2, {10, 2}, {4, 1}, "No Streams!", "None (0.0%)", 3.0, {5.0, 1.0}}},
        // Heads count as notes, tails and mines do not, nor does a fake; the
        // tails reach into measure 1. No timing: no figures in seconds.
        FiguresCase{"holds_rolls_mines",
                    "dance-single",
                    "2000\n0400\n00M0\nF00M\n,\n3000\n0300\n0000\n0000\n",
                    std::nullopt,
                    {2, 1, 1, 2, {0, 0}, {0, 0}, 2, {2, 0}, {2, 0}, "No Streams!", "None (0.0%)", std::nullopt, {}}},
        // Measure 0: beat 0-1 at 120 BPM (0.5 s), a 0.5 s stop at beat 1,
        // beat 1-2 (0.5 s), beat 2-4 at 240 BPM (0.5 s): 2 s for 4 notes. The
        // stop on beat 4 belongs to measure 1: 1 s + 1 s for 1 note. Beat 0
        // sounds at 1 s (#OFFSET:-1), so the last note (beat 4) at 3 s.
        FiguresCase{"bpm_change_and_stop_inside_a_measure",
                    "dance-single",
                    "1000\n0100\n0010\n0001\n,\n1000\n0000\n0000\n0000\n",
                    Timing{"0=120,2=240", "1=0.5,4=1", "-1"},
                    {5, 0, 0, 0, {0, 0}, {0, 0}, 2, {4, 1}, {4, 1}, "No Streams!", "None (0.0%)", 3.0, {2.0, 0.5}}},
        // A negative BPM warps: beats 4-6 run back 2 s, which beats 6-8 make
        // up, so measure 1 takes no time (0 notes per second) and its note,
        // on the warp's first beat, is not hit.
        FiguresCase{"warp",
                    "dance-single",
                    "1000\n0000\n0000\n0000\n,\n0100\n0000\n0000\n0000\n,\n0010\n0000\n0000\n0000\n,\n0001\n",
                    Timing{"0=60,4=-60,6=60", "", "0"},
                    {3,
                     0,
                     0,
                     0,
                     {0, 0},
                     {0, 0},
                     4,
                     {1, 0, 1, 1},
                     {1, 0, 1, 1},
                     "No Streams!",
                     "None (0.0%)",
                     8.0,
                     {0.25, 0.0, 0.25, 0.25}}},
        // Stream (16 rows or more) in measures 1-2, 4-6 and 11: one measure
        // between two runs joins them, four are a break; the one measure
        // before the first run and the one after the last are not breaks.
        FiguresCase{"breakdown_short_and_long_breaks",
                    "dance-single",
                    measures({4, 16, 16, 15, 16, 16, 16, 8, 0, 0, 0, 16, 3}),
                    std::nullopt,
                    {126,
                     0,
                     0,
                     0,
                     {0, 0},
                     {0, 0},
                     13,
                     {4, 16, 16, 15, 16, 16, 16, 8, 0, 0, 0, 16, 3},
                     {4, 16, 16, 15, 16, 16, 16, 8, 0, 0, 0, 16, 3},
                     "2-3 (4) 1",
                     "6/10 (60.0%)",
                     std::nullopt,
                     {}}},
        // Stream counts rows, not notes: a jump is one row, hold and roll
        // heads count, while 16 rows of tails, lifts, mines and fakes do not.
        // The two empty measures at the end of the note text are a break.
        FiguresCase{"stream_counts_rows",
                    "dance-single",
                    rows(joined({repeated(13, "1000"), {"1100", "0200", "0040"}})) + ",\n" +
                        rows(joined({{"0330"}, repeated(5, "L000"), repeated(5, "0M00"), repeated(5, "00F0")})) +
                        ",\n" + rows(repeated(4, "0000")) + ",\n" + rows(repeated(4, "0000")),
                    std::nullopt,
                    {22, 1, 1, 5, {1, 0}, {0, 0}, 2, {17, 5}, {16, 0, 0, 0}, "1", "1/4 (25.0%)", std::nullopt, {}}},
        // Routine: each note section is a player, and each player's row
        // counts alone for jumps and hands: player 1 a jump and a hand,
        // player 2 a hand and two jumps. For stream a beat is one row.
        FiguresCase{"routine_players_by_section",
                    "dance-routine",
                    "11000000\n11100000\n00000000\n00000000\n&\n00001110\n00001100\n00000011\n00000000\n",
                    std::nullopt,
                    {12, 0, 0, 0, {1, 2}, {1, 1}, 1, {12}, {3}, "No Streams!", "None (0.0%)", std::nullopt, {}}},
        // dance-couple: columns 0-3 are player 1's, 4-7 player 2's; counted
        // as one player the first two rows would be hands.
        FiguresCase{"dance_couple_players_by_column",
                    "dance-couple",
                    "11001100\n11101000\n00001111\n00000000\n",
                    std::nullopt,
                    {12, 0, 0, 0, {1, 1}, {1, 1}, 1, {12}, {3}, "No Streams!", "None (0.0%)", std::nullopt, {}}},
        // pump-couple: columns 0-4 are player 1's (column 4 with them),
        // 5-9 player 2's.
        FiguresCase{"pump_couple_players_by_column",
                    "pump-couple",
                    "1000110000\n1100011000\n0000000000\n0000000000\n",
                    std::nullopt,
                    {7, 0, 0, 0, {2, 1}, {0, 0}, 1, {7}, {2}, "No Streams!", "None (0.0%)", std::nullopt, {}}},
        FiguresCase{"no_notes",
                    "dance-single",
                    "0000\n0000\n0000\n0000\n",
                    Timing{"0=150", "", "0.5"},
                    {0, 0, 0, 0, {0, 0}, {0, 0}, 0, {}, {0}, "No Streams!", "None (0.0%)", 0.0, {}}}),
    [](const testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

TEST(ChartFiguresTest, NotesTheGameDoesNotHitAreNotCountedButTheChartRunsToItsLastNote) {
    // 60 BPM. The warp passes over beats 4 and 5 (a tap and a jump), the fake
    // segment holds the jump on beat 9; the chart ends with the fake note on
    // beat 15, 2 s later for the delay on beat 12.
    TimingTags tags;
    tags.bpms = "0=60";
    tags.delays = "12=2";
    tags.warps = "4=2";
    tags.fakes = "9=1";
    const ChartTiming timing = ChartTiming::from_ssc(tags, "0.83");
    const ReadChart read = read_chart("dance-single",
                                      "1000\n1100\n1000\n1000\n,\n"
                                      "1000\n1100\n1000\n1000\n,\n"
                                      "1000\n1100\n0000\n0000\n,\n"
                                      "0000\n0000\nM000\n000F\n");
    const ChartFigures figures = chart_figures(read.notes, &timing, read.layout);
    EXPECT_EQ(figures.notes, 8);
    EXPECT_EQ(figures.jumps[0], 1);
    EXPECT_EQ(figures.mines, 1);
    EXPECT_EQ(figures.measures, 4);
    EXPECT_EQ(figures.notes_per_measure, (std::vector<int>{5, 2, 1, 0}));
    EXPECT_EQ(figures.stream_rows_per_measure, (std::vector<int>{4, 2, 1, 0}));
    EXPECT_EQ(figures.seconds, 15.0);
    // Measure 1 takes 2 s (the warp takes none), measure 3 6 s (the delay on
    // its first beat included).
    EXPECT_EQ(figures.notes_per_second, (std::vector<double>{1.25, 1.0, 0.25, 0.0}));
    EXPECT_EQ(figures.peak_nps, 1.25);
}

TEST(ChartFiguresTest, TellsTheSecondPlayerApart) {
    EXPECT_FALSE(figures_of("dance-routine", "11000000\n").second_player);
    EXPECT_TRUE(figures_of("dance-routine", "00000000\n&\nM0000000\n").second_player);
    // A couple chart has two players by its style, notes for both or not.
    EXPECT_TRUE(figures_of("dance-couple", "11000000\n").second_player);
}

TEST(ChartFiguresTest, RefusesNotesBeforeBeatZeroAndChartsBeyondTheMeasureLimit) {
    chart::ChartNote early{chart::Rational(-1, 2), 2, chart::NoteKind::Tap, 0, std::nullopt};
    EXPECT_THROW(
        {
            try {
                chart_figures({early}, nullptr);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "the tap at beat -1/2 column 2 lies before beat 0");
                throw;
            }
        },
        std::invalid_argument);
    chart::ChartNote far{chart::Rational(4 * max_figure_measures), 0, chart::NoteKind::Tap, 0, std::nullopt};
    EXPECT_THROW(chart_figures({far}, nullptr), std::invalid_argument);
    // A note text of that many measures (commas) is refused the same way.
    EXPECT_THROW(chart_figures({}, nullptr, ChartLayout{0, max_figure_measures + 1}), std::invalid_argument);
}

}  // namespace
}  // namespace qel::figures
