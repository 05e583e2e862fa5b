// Each check on a small simfile that has just its fault (and a few that look
// like one and are not), the timing and duplicate checks of a file, a chart
// given as chart data notes, and the foot placement's findings.
#include "chartcheck/ChartChecks.h"
#include "chartcheck/PlacementFindings.h"
#include "chartcheck/SimfileChecks.h"
#include "simfile/SimfileReader.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qel::chartcheck {
namespace {

using chart::Rational;

// A finding as the tables write it: "error note-in-hold 0 1 @10" is code,
// level, measure, beat within it and line; "-" for no place, no "@" for no line.
std::string brief(const Finding& f) {
    // The finding's own sentence stays out of this form, so rewording a message breaks the tests
    // that compare sentences and leaves the tables alone.
    std::string text = std::string(level_name(f.level)) + " " + f.code + " ";
    // The measure counts from 0 and the beat within it prints as a reduced fraction: row 3 of an
    // 80-row measure is beat 3 * 4 / 80, written "0 3/20".
    text += f.beat ? measure_of(*f.beat).get_str() + " " + beat_in_measure(*f.beat).to_string() : "-";
    if (f.line) text += " @" + std::to_string(*f.line);
    return text;
}

// The order of the findings is kept, so a comparison with a list also checks the order in which
// they are reported.
std::vector<std::string> briefs(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(brief(f));
    return out;
}

// `rows` lines of four columns, all empty but those given: {row, text}.
std::string measure_of_rows(int rows, const std::map<int, std::string>& filled) {
    // Row r falls on beat 4 * r / rows of its measure. A key outside 0 to rows - 1 is dropped
    // without a word, and no "," or "&" is written, so a caller that joins sections adds the
    // separator itself.
    std::string text;
    for (int r = 0; r < rows; ++r) text += (filled.count(r) ? filled.at(r) : "0000") + "\n";
    return text;
}

// An SM file of one chart: the header on lines 1-2, #NOTES on line 3, its
// fields on lines 4-8, the note data from the end of line 8, its first row
// on line 9.
std::string sm_file(const std::string& notes, const std::string& header = "#BPMS:0.000=120.000;\n#OFFSET:0;\n",
                    const std::string& steps_type = "dance-single") {
    return header + "#NOTES:\n     " + steps_type + ":\n     :\n     Hard:\n     9:\n     0,0,0,0,0:\n" + notes + ";\n";
}

// Reads the text, builds the timing from the file's own tags and checks the first chart with it. A
// missing tag counts as an empty one, and a text without a chart makes at(0) throw.
std::vector<Finding> check_first_chart(const std::string& text) {
    const simfile::SmSimfile sim = simfile::read_simfile(text, "test.sm");
    const figures::ChartTiming timing = figures::ChartTiming::from_sm(
        sim.property("BPMS").value_or(""), sim.property("STOPS").value_or(""), sim.property("OFFSET").value_or(""));
    return check_simfile_chart(sim, sim.charts.at(0), &timing);
}

TEST(ChartChecks, EachFaultOnAChartThatHasJustIt) {
    const struct {
        const char* what;
        std::string file;
        // Findings in the order they are expected; an empty list means that the chart must give
        // none.
        std::vector<std::string> found;
    } cases[] = {
        {"a clean chart: a hold, a tap on its tail's beat elsewhere, a tap after it",
         sm_file("2000\n0000\n3100\n1000\n"),
         {}},
        {"no notes at all", sm_file("0000\n0000\n0000\n0000\n"), {"error empty-chart - @8"}},
        {"mines only", sm_file("M000\n0000\n0000\n0000\n"), {"error empty-chart - @8"}},
        {"a tap inside a hold", sm_file("2000\n1000\n3000\n0000\n"), {"error note-in-hold 0 1 @10"}},
        {"a mine inside a hold", sm_file("2000\nM000\n3000\n0000\n"), {"error note-in-hold 0 1 @10"}},
        {"a tap inside a hold of the second player",
         sm_file("1000\n0000\n0000\n0000\n&\n0020\n0010\n0030\n0000\n"),
         {"error note-in-hold 0 1 @15"}},
        {"a head without a tail", sm_file("2000\n0000\n0000\n0000\n"), {"warning lone-head 0 0 @9"}},
        {"a second head before the first one's tail: the first has none",
         sm_file("2000\n2000\n3000\n0000\n"),
         {"warning lone-head 0 0 @9"}},
        {"a head after its column's notes, open at the end",
         sm_file("1000\n0000\n,\n0000\n0000\n2000\n0000\n"),
         {"warning lone-head 1 2 @14"}},
        {"a tail without a head", sm_file("1000\n0003\n0000\n0000\n"), {"warning lone-tail 0 1 @10"}},
        {"a mine 50 ms before a tap on its column (100 BPM, 48ths)",
         sm_file(measure_of_rows(48, {{0, "M000"}, {1, "1000"}}), "#BPMS:0=100;\n#OFFSET:0;\n"),
         {"warning mine-near-step 0 0 @9"}},
        {"a mine just 90 ms after a tap (100 BPM, 3 rows of 80)",
         sm_file(measure_of_rows(80, {{0, "1000"}, {3, "M000"}}), "#BPMS:0=100;\n#OFFSET:0;\n"),
         {"warning mine-near-step 0 3/20 @12"}},
        {"a mine 120 ms after a tap: far enough",
         sm_file(measure_of_rows(80, {{0, "1000"}, {4, "M000"}}), "#BPMS:0=100;\n#OFFSET:0;\n"),
         {}},
        {"a mine 50 ms from a tap on another column",
         sm_file(measure_of_rows(48, {{0, "0M00"}, {1, "1000"}}), "#BPMS:0=100;\n#OFFSET:0;\n"),
         {}},
        {"a mine near a step of the other player: not its step",
         sm_file(measure_of_rows(48, {{0, "M000"}, {2, "1000"}}) + "&\n" + measure_of_rows(48, {{1, "1000"}}),
                 "#BPMS:0=100;\n#OFFSET:0;\n"),
         {}},
        {"steps before the music: beat 0 half a second before it, beat 1 at its start",
         sm_file("1000\n0100\n0010\n0000\n", "#BPMS:0=120;\n#OFFSET:0.5;\n"),
         {"warning before-music 0 0 @9"}},
        {"rows wider and narrower than dance-single",
         sm_file("1000\n01000\n0010\n000\n"),
         {"error columns 0 1 @10", "error columns 0 3 @12"}},
        {"a lift the service cannot hold", sm_file("1000\n0000\n00L0\n0000\n"), {"note service-drops 0 2 @11"}},
        {"a roll and a fake: one note, at the first",
         sm_file("1000\n0F00\n4000\n3000\n"),
         {"note service-drops 0 1 @10"}},
        // The foot placement's model: a lone first step on a middle arrow,
        // which either foot takes as cheaply.
        {"a first step on the down arrow", sm_file("0100\n0000\n1000\n0001\n"), {"note ambiguous 0 0 @9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole lists are compared, so a finding too many fails a case just as a missing one
        // does.
        EXPECT_EQ(briefs(check_first_chart(c.file)), c.found);
    }
}

TEST(ChartChecks, SentencesSayWhatWhereAndHowFar) {
    const std::vector<Finding> near =
        check_first_chart(sm_file(measure_of_rows(48, {{0, "M000"}, {1, "1000"}}), "#BPMS:0=100;\n#OFFSET:0;\n"));
    // An ASSERT, because the next statement indexes the list and must not run when it is empty.
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(finding_text(near[0]),
              "warning mine-near-step measure 0 beat 0 (line 9): a mine 50 ms before a tap on "
              "column 0");
    const std::vector<Finding> held = check_first_chart(sm_file("0000\n0000\n0000\n0000\n,\n4000\nM000\n3000\n0000\n"));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(finding_text(held[0]),
              "note service-drops measure 1 beat 0 (line 14): 1 roll is left out: the "
              "service's chart data has no rolls");
    EXPECT_EQ(finding_text(held[1]),
              "error note-in-hold measure 1 beat 1 (line 15): a mine on column 0 while its roll "
              "from measure 1 beat 0 is active");
    // At 120 BPM a beat is 500 ms, so with this offset the three steps fall at -750, -250 and +250
    // ms. The two early ones share one finding, which tells how far ahead the first is.
    const std::vector<Finding> early =
        check_first_chart(sm_file("1000\n0100\n0010\n0000\n", "#BPMS:0=120;\n#OFFSET:0.75;\n"));
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].sentence,
              "2 steps come before the music starts, the first (a tap on column 0) 750 ms before it");
}

// Notes in a fake segment are not hit: neither a step a mine is near nor a
// step before the music.
TEST(ChartChecks, NotesTheTimingDoesNotJudgeAreNotHit) {
    const simfile::SmSimfile sim = simfile::read_simfile(
        sm_file(measure_of_rows(48, {{0, "M000"}, {1, "1000"}, {24, "1000"}}), "#BPMS:0=100;\n"), "test.sm");
    // The timing is built apart from the simfile, so the same notes can be judged under different
    // fake segments and offsets. The fifth tag holds the fakes and the sixth the offset.
    const auto found = [&](const std::string& fakes, const std::string& offset) {
        const figures::ChartTiming timing = figures::ChartTiming::from_ssc({"0=100", "", "", "", fakes, offset}, "");
        return briefs(check_simfile_chart(sim, sim.charts.at(0), &timing));
    };
    EXPECT_EQ(found("", "0"), (std::vector<std::string>{"warning mine-near-step 0 0 @8"}));
    // The segment runs from beat 0 for one beat, so the tap at beat 2 lies outside it and is still
    // hit.
    EXPECT_EQ(found("0=1", "0"), (std::vector<std::string>{})) << "the mine and the tap at beat 1/12 are fakes";
    // An offset of 2 puts beat 0 at -2 s and beat 2 at -0.8 s. The finding stands at the tap on
    // 1/12 and not at the mine on beat 0, since a mine is no step.
    EXPECT_EQ(found("", "2"),
              (std::vector<std::string>{"warning mine-near-step 0 0 @8", "warning before-music 0 1/12 @9"}));
    EXPECT_EQ(found("0=1", "2"), (std::vector<std::string>{"warning before-music 0 2 @32"}))
        << "the first step hit is the one at beat 2";
}

// What an import writes: the errors and warnings only.
TEST(ChartChecks, UpToWarningsTheNotesAreLeftOut) {
    const simfile::SmSimfile sim = simfile::read_simfile(sm_file("0100\n0L00\n0003\n0000\n"), "test.sm");
    const figures::ChartTiming timing = figures::ChartTiming::from_sm({"0=120", "", "", "", "", "0"});
    // Without a level argument all three come back, in beat order and not by gravity: the warning
    // is last because its row is.
    EXPECT_EQ(
        briefs(check_simfile_chart(sim, sim.charts.at(0), &timing)),
        (std::vector<std::string>{"note ambiguous 0 0 @9", "note service-drops 0 1 @10", "warning lone-tail 0 2 @11"}));
    EXPECT_EQ(briefs(check_simfile_chart(sim, sim.charts.at(0), &timing, Level::Warning)),
              (std::vector<std::string>{"warning lone-tail 0 2 @11"}));
}

TEST(ChartChecks, ChartDataNotesAreCheckedWithoutLinesOrTiming) {
    ChartToCheck chart;
    chart.columns = 4;
    chart.chart = 1;
    // A hold carrying its tail's beat, its tail given as a note too, and a
    // tap on the tail's beat after it.
    chart.notes = {{0, 0, chart::NoteKind::HoldHead, 0, Rational(2)},
                   {1, 0, chart::NoteKind::Tap, 0, {}},
                   {2, 0, chart::NoteKind::Tail, 0, {}},
                   {2, 0, chart::NoteKind::Tap, 0, {}},
                   {Rational(1, 2), 1, chart::NoteKind::Mine, 0, {}}};
    // The hold covers beats 0 to 2 on column 0, so the tap at beat 1 is the one fault. The
    // separate tail is not taken for a lone one, the tap on the tail's beat is no longer inside,
    // and the mine is on another column. Notes given this way have no lines, hence no "@".
    EXPECT_EQ(briefs(check_chart(chart)), (std::vector<std::string>{"error note-in-hold 0 1"}));
    chart.notes = {};
    EXPECT_EQ(briefs(check_chart(chart)), (std::vector<std::string>{"error empty-chart -"}));
}

// The difficulty is compared without regard to case, so "Hard" and "hard" clash. Both charts of
// the pair get a finding, each with its own spelling and the number of the other, counted from 1.
// The dance-double chart shares just the difficulty, and the two edits may repeat.
TEST(SimfileChecks, ChartsOfOneStepsTypeAndDifficultyEditsAside) {
    const std::string text =
        "#BPMS:0=120;\n"
        "#NOTES:dance-single:a:Hard:9:0,0,0,0,0:\n1000\n;\n"
        "#NOTES:dance-single:b:hard:10:0,0,0,0,0:\n1000\n;\n"
        "#NOTES:dance-double:c:Hard:9:0,0,0,0,0:\n10000000\n;\n"
        "#NOTES:dance-single:d:Edit:9:0,0,0,0,0:\n1000\n;\n"
        "#NOTES:dance-single:e:Edit:9:0,0,0,0,0:\n1000\n;\n";
    const simfile::SmSimfile sim = simfile::read_simfile(text, "test.sm");
    std::vector<std::string> found;
    for (const simfile::SmChart& chart : sim.charts) {
        for (const Finding& f : duplicate_findings(sim, chart)) found.push_back(brief(f) + " " + f.sentence);
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "warning duplicate-chart - @2 the chart has the steps type dance-single and the difficulty "
                         "Hard of chart 2",
                         "warning duplicate-chart - @5 the chart has the steps type dance-single and the difficulty "
                         "hard of chart 1"}));
}

TEST(SimfileChecks, ZeroAndNegativeBpmsAndNegativeStopsOfAnSmFile) {
    // Beats 4, 8 and 12 are the starts of measures 1, 2 and 3. The BPM at beat 10 and the stop at
    // 14 are ordinary and must not be reported, though they follow faulty entries.
    const std::string timing = "#BPMS:0.000=120.000,4.000=0.000,8.000=-60.000,10=90;\n#STOPS:12.000=-0.500,14=0.25;\n";
    const std::string notes = "#NOTES:dance-single::Hard:9:0,0,0,0,0:\n1000\n;\n";
    std::vector<std::string> found;
    for (const Finding& f : timing_findings(simfile::read_simfile(timing + notes, "test.sm"))) {
        found.push_back(brief(f) + " " + f.sentence);
    }
    // The sentences quote BPMs and stops with the digits the file gives, such as 0.000.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "warning timing 1 0 #BPMS gives a BPM of 0.000 (zero: the game leaves it out)",
                         "warning timing 2 0 #BPMS gives a BPM of -60.000 (negative: the game plays it as a warp)",
                         "warning timing 3 0 a stop of -0.500 s (negative: the game plays it as a warp)"}));
    // The timing tags are the same text as above, so the file's format is what makes the
    // difference.
    const std::string ssc =
        "#VERSION:0.83;\n" + timing + "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#NOTES:\n1000\n;\n";
    EXPECT_TRUE(timing_findings(simfile::read_simfile(ssc, "test.ssc")).empty()) << "the SSC rules drop them";
}

TEST(PlacementFindings, FlaggedRowsBecomeNotesOnTheirLines) {
    const simfile::SmSimfile sim =
        simfile::read_simfile(sm_file("1000\n0100\n0010\n0001\n&\n1000\n0000\n0000\n0000\n"), "test.sm");
    ChartToCheck chart;
    // The rows carry the line numbers that the findings show.
    chart.rows = simfile::read_note_rows(sim.charts.at(0));
    chart.chart = 1;
    // Given out of order on purpose: the findings must come back by beat, and on beat 1, which
    // both lists name, the doublestep stands before the ambiguous row.
    const std::vector<Rational> doublesteps = {Rational(3), Rational(1)};
    const std::vector<Rational> ambiguous = {Rational(1)};
    EXPECT_EQ(briefs(placement_findings(chart, 0, doublesteps, ambiguous)),
              (std::vector<std::string>{"note unmarked-doublestep 0 1 @10", "note ambiguous 0 1 @10",
                                        "note unmarked-doublestep 0 3 @12"}));
    const std::vector<Rational> first_row = {Rational(0)};
    const std::vector<Finding> second = placement_findings(chart, 1, first_row, {});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(brief(second[0]), "note unmarked-doublestep 0 0 @14");
    EXPECT_NE(second[0].sentence.find("of player 2"), std::string::npos) << second[0].sentence;

    // A couple chart's second player steps the right half of the one section.
    const simfile::SmSimfile couple = simfile::read_simfile(
        sm_file("10000000\n00001000\n00000100\n00000000\n", "#BPMS:0=120;\n", "dance-couple"), "test.sm");
    chart.rows = simfile::read_note_rows(couple.charts.at(0));
    chart.steps_type = "dance-couple";
    const std::vector<Rational> second_row = {Rational(1)};
    EXPECT_EQ(briefs(placement_findings(chart, 1, second_row, {})),
              (std::vector<std::string>{"note unmarked-doublestep 0 1 @9"}));
}

TEST(Finding, MeasuresAndBeatsFromZeroAlsoBeforeTheStart) {
    // 51/4 is 12 3/4 beats: three measures of four beats and 3/4 left over.
    EXPECT_EQ(place_text(Rational(51, 4)), "measure 3 beat 3/4");
    EXPECT_EQ(place_text(Rational(8)), "measure 2 beat 0");
    // The measure is rounded down, not towards zero, so the beat within it stays from 0 up to 4:
    // -1/2 is 7/2 beats after the start of measure -1.
    EXPECT_EQ(place_text(Rational(-1, 2)), "measure -1 beat 7/2");
    // The numerator is 10 * 2^64 + 1, given as a string because no integer literal holds it.
    // Sixteen quarter beats make a measure, so it divides into 11529215046068469760 measures with
    // one quarter left, and even that measure number is too large for a signed 64-bit integer.
    const Rational far = Rational(mpz_class("184467440737095516161"), mpz_class("4"));  // beyond 64 bits
    EXPECT_EQ(place_text(far), "measure 11529215046068469760 beat 1/4");
}

}  // namespace
}  // namespace qel::chartcheck
