// SM chart -> chart data: beat distances, kinds, hold lengths, players and
// the exact member order on the wire.

#include "convert/SmToQel.h"

#include "convert/ChartData.h"
#include "simfile/SimfileError.h"

#include "ChartDataWriter.h"
#include "TestNotes.h"

#include <gtest/gtest.h>

namespace qel::convert {
namespace {

using test::sm_chart;

struct SmToQelCase {
    const char* name;
    const char* steps_type;
    const char* note_data;
    const char* expected;  // the chart data, members in wire order
};

// Eight rows per measure: row r lies on beat r/2.
const SmToQelCase cases[] = {
    {"empty chart keeps its column count", "dance-single", "0000\n0000\n0000\n0000",
     R"({"noteData":[{"version":1}],"tracks":4})"},
    {"first note on beat 0", "dance-single", "1000\n0000\n0000\n0000",
     R"({"noteData":[{"version":1},{"beat":[0,1],"track":0}],"tracks":4})"},
    {"jump and a half beat: every note of the jump kept", "dance-single",
     "0000\n0000\n1100\n0000\n0000\n0010\n0000\n0000",
     R"({"noteData":[{"version":1},{"beat":[1,1],"track":0},{"beat":[0,1],"track":1},{"beat":[3,2],"track":2}],"tracks":4})"},
    {"hold from 2 to 7/2, next distance counted from its head", "dance-single",
     "0000\n0000\n0000\n0000\n2000\n0000\n0100\n3000",
     R"({"noteData":[{"version":1},{"beat":[2,1],"track":0,"len":[3,2]},{"beat":[1,1],"track":1}],"tracks":4})"},
    {"mine", "dance-single", "0000\n00M0\n0000\n0000",
     R"({"noteData":[{"version":1},{"beat":[1,1],"track":2,"mine":true}],"tracks":4})"},
    {"roll gives nothing, the next distance counts from 0", "dance-single", "4000\n3000\n0000\n0001",
     R"({"noteData":[{"version":1},{"beat":[3,1],"track":3}],"tracks":4})"},
    {"hold head never closed is kept as a tap", "dance-single", "0000\n0200\n0010\n0000",
     R"({"noteData":[{"version":1},{"beat":[1,1],"track":1},{"beat":[1,1],"track":2}],"tracks":4})"},
    {"tail without head gives nothing", "dance-single", "0000\n0300\n0010\n0000",
     R"({"noteData":[{"version":1},{"beat":[2,1],"track":2}],"tracks":4})"},
    {"lifts, fakes and keysounds give nothing", "dance-single", "L000\n0F00\n00K0\n0001",
     R"({"noteData":[{"version":1},{"beat":[3,1],"track":3}],"tracks":4})"},
    {"empty rightmost columns still count", "pump-single", "10000\n00000\n00000\n00000",
     R"({"noteData":[{"version":1},{"beat":[0,1],"track":0}],"tracks":5})"},
    {"later measures and odd row counts", "dance-single", "0000\n0000\n0000\n0000\n,\n000\n0001\n0000",
     R"({"noteData":[{"version":1},{"beat":[16,3],"track":3}],"tracks":4})"},
    {"second player: after the first on the same beat, hold carries pn", "dance-routine",
     "10000000\n00000000\n00000000\n00000000\n&\n02000000\n00000000\n03000000\n10000000",
     R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[0,1],"track":1,"len":[2,1],"pn":1},)"
     R"({"beat":[3,1],"track":0,"pn":1}],"tracks":8})"},
};

TEST(ConvertSmToQel, GivesTheChartDataOfEachCase) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert_sm_to_qel_text(sm_chart(c.steps_type, c.note_data)), c.expected);
    }
}

// What the chart data has no place for is counted by kind and named in one
// line; the chart data is that of the notes kept.
TEST(ConvertSmToQel, CountsAndNamesTheNotesItLeavesOut) {
    const struct {
        const char* note_data;
        const char* warning;
    } cases[] = {
        {"1200\n0300\nM000\n0000", ""},
        {"4000\n3000\n0000\n0001", "1 roll is left out: the service's chart data has no rolls"},
        {"4400\n33L0\n0000\n0001", "2 rolls and 1 lift are left out: the service's chart data has no rolls or lifts"},
        {"LFKA\n0000\nFF00\n4003",
         "1 roll, 1 lift, 3 fakes, 1 keysound and 1 attack are left out: the service's chart data has no "
         "rolls, lifts, fakes, keysounds or attacks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note_data);
        const ConvertedChart converted = convert_sm_to_qel(sm_chart("dance-single", c.note_data));
        EXPECT_EQ(converted.left_out.warning(), c.warning);
        EXPECT_EQ(converted.left_out.none(), std::string(c.warning).empty());
        EXPECT_EQ(converted.columns, 4);
        EXPECT_EQ(converted.chart_data, convert_sm_to_qel_text(sm_chart("dance-single", c.note_data)));
    }
}

// A chart whose notes lie on many different grids: the distances must add up
// to every note's exact beat.
TEST(ConvertSmToQel, DistancesAddUpToExactBeats) {
    const char* note_data =
        "100\n000\n010\n,\n"  // 3 rows: beats 0, 8/3 (and 4/3 empty)
        "00000\n00100\n00000\n00000\n00000\n,\n"  // 5 rows: beat 4 + 4/5
        "0000\n0000\n0000\n0000\n0000\n0000\n0000\n1000\n";  // 8 rows: beat 8 + 7/2
    const ordered_json chart_data = ordered_json::parse(convert_sm_to_qel_text(sm_chart("dance-single", note_data)));
    const std::vector<chart::ChartNote> expected = {
        {chart::Rational(0), 0, chart::NoteKind::Tap, 0, {}},
        {chart::Rational(8, 3), 1, chart::NoteKind::Tap, 0, {}},
        {chart::Rational(24, 5), 2, chart::NoteKind::Tap, 0, {}},
        {chart::Rational(23, 2), 0, chart::NoteKind::Tap, 0, {}},
    };
    EXPECT_EQ(test::absolute_notes(chart_data), expected);
    EXPECT_EQ(chart_data["noteData"][3]["beat"].dump(), "[32,15]");  // 24/5 - 8/3
}

// Groups as the grouping pass could give them out, built by hand to show the
// writer's own rules.
TEST(WriteChartData, WritesEachGroupsNoteAndSkipsLoneTails) {
    const simfile::NoteGroups groups(
        {
            {1, 0, chart::NoteKind::Tap, 0, {}},
            {2, 0, chart::NoteKind::Tail, 0, {}},  // a tail by itself: skipped, beat stays 1
            {3, 1, chart::NoteKind::Tap, 0, {}},
            {3, 2, chart::NoteKind::HoldHead, 0, {}},  // a head without its tail beat has no length
            {3, 3, chart::NoteKind::RollHead, 0, chart::Rational(4)},
            {3, 3, chart::NoteKind::Lift, 0, {}},
            {4, 0, chart::NoteKind::HoldHead, 1, chart::Rational(5)},
            {2, 3, chart::NoteKind::Mine, 0, {}},  // a step back in beat
        },
        {0, 1, 2, 3, 4, 5, 6, 7});
    const std::string expected =
        R"({"noteData":[{"version":1},{"beat":[1,1],"track":0},{"beat":[2,1],"track":1},)"
        R"({"beat":[1,1],"track":0,"len":[1,1],"pn":1},{"beat":[-2,1],"track":3,"mine":true}],"tracks":4})";
    EXPECT_EQ(write_chart_data(groups, 4), expected);
}

TEST(WriteChartData, WritesTheWidestNumbersAndRefusesWiderOnes) {
    const std::int64_t max = INT64_MAX;
    const chart::Rational near_max = chart::Rational(max) - chart::Rational(1, max);
    const simfile::NoteGroups widest(
        {{chart::Rational(max), 0, chart::NoteKind::Tap, 0, {}}, {near_max, 0, chart::NoteKind::Tap, 0, {}}}, {0, 1});
    EXPECT_EQ(write_chart_data(widest, 1), R"({"noteData":[{"version":1},{"beat":[9223372036854775807,1],"track":0},)"
                                           R"({"beat":[-1,9223372036854775807],"track":0}],"tracks":1})");

    // A distance of more than 64 bits cannot be written as a JSON pair.
    const simfile::NoteGroups too_far({{chart::Rational(max), 0, chart::NoteKind::Tap, 0, {}},
                                       {-chart::Rational(max), 0, chart::NoteKind::Tap, 0, {}}},
                                      {0, 1});
    try {
        (void)write_chart_data(too_far, 1);
        ADD_FAILURE() << "no error";
    } catch (const ChartDataError& e) {
        EXPECT_STREQ(e.what(), "the beat value -18446744073709551614 does not fit a pair of 64-bit whole numbers");
    }
}

TEST(ConvertSmToQel, NoteDataThatCannotBeReadFails) {
    // An unknown steps type with no rows has no column count.
    EXPECT_THROW(convert_sm_to_qel_text(sm_chart("qel-single", "")), simfile::SimfileError);
}

}  // namespace
}  // namespace qel::convert
