// The timing of a chart: seconds at a beat from the SM texts and from a song
// record, and the messages for texts that cannot be read.

#include "figures/ChartTiming.h"
#include "figures/TimingText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qel::figures {
namespace {

using chart::Rational;

struct SecondsCase {
    const char* name;
    const char* bpms;
    const char* stops;
    const char* offset;
    Rational beat;
    Rational seconds;
};

void PrintTo(const SecondsCase& c, std::ostream* out) { *out << c.name; }

class SecondsAtTest : public testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsAtTest, IsExact) {
    const SecondsCase& c = GetParam();
    const ChartTiming timing = ChartTiming::from_sm(c.bpms, c.stops, c.offset);
    EXPECT_EQ(timing.exact_seconds_at(c.beat), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, SecondsAtTest,
    testing::Values(
        // 3 beats at 140 BPM, beat 0 at 0.06 s.
        SecondsCase{"offset_moves_beat_zero", "0.000=140.000", "", "-0.060", 3, Rational(9, 7) + Rational(3, 50)},
        // A stop counts after its own beat's notes.
        SecondsCase{"stop_not_yet_on_its_beat", "0=60", "2=1.5", "", 2, 2},
        SecondsCase{"stop_after_its_beat", "0=60", "2=1.5", "", 3, Rational(9, 2)},
        // Before the first change the first BPM holds; a 0 BPM is left out;
        // a later entry on the same beat wins.
        SecondsCase{"first_bpm_holds_from_beat_zero", "4=120,8=60", "", "", 6, 3},
        SecondsCase{"zero_bpm_left_out", "0=120,4=0", "", "", 8, 4},
        SecondsCase{"later_entry_on_a_beat_wins", "0=60,0=120", "", "", 2, 1},
        // A negative stop of 2 s at 60 BPM warps over beats 4-6.
        SecondsCase{"negative_stop_warps", "0=60", "4=-2", "", 5, 4},
        SecondsCase{"after_a_negative_stop", "0=60", "4=-2", "", 7, 5},
        // Texts as published: line breaks, a trailing comma, a stray
        // control character inside a number.
        SecondsCase{"published_layout", "0.000=120.000\r\n,2.0\b00=60.000\r\n,\r\n", "\r\n", "\t0.0\n", 4, 3},
        SecondsCase{"before_beat_zero", "0=120", "", "-1", -2, 0},
        // Timing positions are rounded to 1/48 beat: 1.333 is beat 4/3 (2/3
        // beat at 120 BPM after it), and 2.001 is beat 2, where the later
        // entry wins. A tie goes to the even 48th: 0.09375 (4.5/48) to 4/48,
        // so the stop has passed by beat 0.09.
        SecondsCase{"bpm_change_on_the_48th", "0=60,1.333=120", "", "", 2, Rational(5, 3)},
        SecondsCase{"same_48th_later_wins", "0=60,2=120,2.001=90", "", "", 3, Rational(8, 3)},
        SecondsCase{"tie_to_the_even_48th", "0=60", "0.09375=1", "", Rational(9, 100), Rational(109, 100)},
        // Stops before beat 0 shift the start: beat 0 at 0.5 s.
        SecondsCase{"stop_before_beat_zero", "0=60", "-1=0.5", "", 2, Rational(5, 2)},
        SecondsCase{"stop_before_beat_zero_counts_before_it", "0=60", "-1=0.5", "", Rational(-1, 2), 0}),
    [](const testing::TestParamInfo<SecondsCase>& info) { return std::string(info.param.name); });

// SSC timing at 60 BPM (one second a beat) from beat 0 at 0 s unless the
// case says otherwise: the seconds at a beat and whether its notes are hit.
struct SscCase {
    const char* name;
    TimingTags tags;
    const char* version;
    Rational beat;
    Rational seconds;
    bool judged;
};

void PrintTo(const SscCase& c, std::ostream* out) { *out << c.name; }

TimingTags tags(const char* bpms, const char* stops, const char* delays, const char* warps, const char* fakes) {
    return TimingTags{bpms, stops, delays, warps, fakes, ""};
}

class SscTimingTest : public testing::TestWithParam<SscCase> {};

TEST_P(SscTimingTest, IsExactAndJudgesAsTheGame) {
    const SscCase& c = GetParam();
    const ChartTiming timing = ChartTiming::from_ssc(c.tags, c.version);
    EXPECT_EQ(timing.exact_seconds_at(c.beat), c.seconds);
    EXPECT_EQ(timing.judged(c.beat), c.judged);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, SscTimingTest,
    testing::Values(
        // A delay pauses before its own beat's notes, a stop after them.
        SscCase{"delay_before_its_notes", tags("0=60", "", "2=1.5", "", ""), "0.83", 2, Rational(7, 2), true},
        SscCase{"after_a_delay", tags("0=60", "", "2=1.5", "", ""), "0.83", 3, Rational(9, 2), true},
        SscCase{"delay_and_stop_on_one_beat", tags("0=60", "2=1", "2=0.5", "", ""), "0.83", 2, Rational(5, 2), true},
        SscCase{"after_delay_and_stop", tags("0=60", "2=1", "2=0.5", "", ""), "0.83", 3, Rational(9, 2), true},
        // #WARPS:2=2 passes over beats 2 up to 4 in no time; the notes on
        // its first beat are not hit, those on its end beat are.
        SscCase{"warp_start", tags("0=60", "", "", "2=2", ""), "0.83", 2, 2, false},
        SscCase{"inside_a_warp", tags("0=60", "", "", "2=2", ""), "0.83", 3, 2, false},
        SscCase{"warp_end", tags("0=60", "", "", "2=2", ""), "0.83", 4, 2, true},
        SscCase{"after_a_warp", tags("0=60", "", "", "2=2", ""), "0.83", 5, 3, true},
        // Before version 0.70 a warp gives its end beat; without a version
        // the file counts as 0.83.
        SscCase{"warp_end_beat_before_0_70", tags("0=60", "", "", "2=4", ""), "0.56", 4, 2, true},
        SscCase{"warp_length_from_0_70", tags("0=60", "", "", "2=4", ""), "0.70", 5, 2, false},
        SscCase{"warp_length_without_version", tags("0=60", "", "", "2=4", ""), "", 6, 2, true},
        // A stop or delay inside a warp still takes its time, and the notes
        // of its beat are hit.
        SscCase{"stop_inside_a_warp", tags("0=60", "3=1", "", "2=4", ""), "0.83", 3, 2, true},
        SscCase{"after_a_stop_inside_a_warp", tags("0=60", "3=1", "", "2=4", ""), "0.83", 4, 3, false},
        SscCase{"stop_on_a_warp_start", tags("0=60", "2=1", "", "2=2", ""), "0.83", 2, 2, true},
        SscCase{"after_a_stop_on_a_warp_start", tags("0=60", "2=1", "", "2=2", ""), "0.83", 4, 3, true},
        SscCase{"delay_on_a_warp_start", tags("0=60", "", "2=1", "2=2", ""), "0.83", 2, 3, true},
        SscCase{"after_a_delay_on_a_warp_start", tags("0=60", "", "2=1", "2=2", ""), "0.83", 3, 3, false},
        // A warp ends before the BPM change on its end beat: beat 5 is half
        // a second after beat 4.
        SscCase{"bpm_change_on_a_warp_end", tags("0=60,4=120", "", "", "2=2", ""), "0.83", 5, Rational(5, 2), true},
        // Overlapping warps pass over the beats either covers.
        SscCase{"overlapping_warps", tags("0=60", "", "", "2=2,3=3", ""), "0.83", 5, 2, false},
        SscCase{"end_of_overlapping_warps", tags("0=60", "", "", "2=2,3=3", ""), "0.83", 6, 2, true},
        // A fake segment changes no time; its notes are not hit.
        SscCase{"fake_segment", tags("0=60", "", "", "", "1=1"), "0.83", Rational(3, 2), Rational(3, 2), false},
        SscCase{"fake_segment_end", tags("0=60", "", "", "", "1=1"), "0.83", 2, 2, true},
        // Negative BPMs and stops are left out (an SM file warps on them).
        SscCase{"negative_bpm_left_out", tags("0=60,2=-60,4=60", "", "", "", ""), "0.83", 4, 4, true},
        SscCase{"negative_stop_left_out", tags("0=60", "2=-1", "", "", ""), "0.83", 3, 3, true},
        // Delays before beat 0 shift the start as stops do.
        SscCase{"delay_before_beat_zero", tags("0=60", "", "-2=1", "", ""), "0.83", 1, 2, true}),
    [](const testing::TestParamInfo<SscCase>& info) { return std::string(info.param.name); });

TEST(ChartTimingTest, AnSmWarpPassesOverTheBeatsItJumps) {
    // At 60 BPM a BPM of -60 from beat 4 to 6 runs back 2 s, which beats
    // 6-8 make up: the notes from beat 4, where the warp starts, up to beat 8
    // are not hit.
    const ChartTiming timing = ChartTiming::from_sm("0=60,4=-60,6=60", "", "");
    for (const auto& [beat, judged] : std::vector<std::pair<Rational, bool>>{
             {Rational(7, 2), true}, {4, false}, {Rational(9, 2), false}, {6, false}, {7, false}, {8, true}}) {
        EXPECT_EQ(timing.judged(beat), judged) << beat;
        EXPECT_EQ(timing.exact_seconds_at(beat), beat < 4 ? beat : Rational(4)) << beat;
    }
    // A negative stop: its beat's notes sound before it, but are not hit.
    const ChartTiming stop = ChartTiming::from_sm("0=60", "4=-2", "");
    EXPECT_EQ(std::vector<bool>({stop.judged(4), stop.judged(5), stop.judged(6)}),
              std::vector<bool>({false, false, true}));
    // Where the chart rests first, with a stop or a delay, they are hit.
    EXPECT_TRUE(ChartTiming::from_sm("0=60,4=-60,6=60", "4=1", "").judged(4));
    TimingTags delayed;
    delayed.bpms = "0=60";
    delayed.stops = "4=-2";
    delayed.delays = "4=1";
    EXPECT_TRUE(ChartTiming::from_sm(delayed).judged(4));
    EXPECT_FALSE(ChartTiming::from_sm(delayed).judged(5));
}

TEST(ChartTimingTest, ListsWhatIsInEffect) {
    const ChartTiming timing = ChartTiming::from_ssc(
        tags("0=120,4=-60,8=0", "1=0,2=-1,3=0.5", "1=-1,2=0,3=0.25,-1=0.1", "4=0,5=-1,6=1", "7=0,8=2"), "0.83");
    ASSERT_EQ(timing.bpm_changes().size(), 1u);
    EXPECT_EQ(timing.bpm_changes()[0].bpm, 120);
    ASSERT_EQ(timing.stops().size(), 1u);
    EXPECT_EQ(timing.stops()[0].beat, 3);
    ASSERT_EQ(timing.delays().size(), 2u);
    EXPECT_EQ(timing.delays()[0].beat, -1);
    EXPECT_EQ(timing.delays()[1].seconds, Rational(1, 4));
    ASSERT_EQ(timing.warps().size(), 1u);
    EXPECT_EQ(timing.warps()[0].beat, 6);
    ASSERT_EQ(timing.fakes().size(), 1u);
    EXPECT_EQ(timing.fakes()[0].length, 2);
    // Where a measure starts on a delayed beat: before the delay.
    EXPECT_EQ(timing.exact_arrival_seconds(3), Rational(1, 10) + Rational(3, 2));
    EXPECT_EQ(timing.exact_seconds_at(3), Rational(1, 10) + Rational(3, 2) + Rational(1, 4));
}

struct ErrorCase {
    const char* bpms;
    const char* stops;
    const char* offset;
    const char* message;
};

TEST(ChartTimingTest, NamesTheFieldAndEntryOfTextThatCannotBeRead) {
    const ErrorCase cases[] = {
        {"120", "", "", "#BPMS: entry 1 (\"120\") is not beat=value"},
        {"0=120,4=fast", "", "", "#BPMS: entry 2 (\"4=fast\"): \"fast\" is not a decimal number"},
        {"0=120=1", "", "", "#BPMS: entry 1 (\"0=120=1\") is not beat=value"},
        {"0=1e2", "", "", "#BPMS: entry 1 (\"0=1e2\"): \"1e2\" is not a decimal number"},
        {"0=120", "4.5=0.1,x=1", "", "#STOPS: entry 2 (\"x=1\"): \"x\" is not a decimal number"},
        {"0=120", "", "0.1s", "#OFFSET: \"0.1s\" is not a decimal number"},
        {"", "", "", "#BPMS: no BPM is given (other than 0)"},
        {"0=0", "", "", "#BPMS: no BPM is given (other than 0)"},
    };
    for (const ErrorCase& c : cases) {
        try {
            (void)ChartTiming::from_sm(c.bpms, c.stops, c.offset);
            ADD_FAILURE() << "no error for " << c.bpms << " / " << c.stops << " / " << c.offset;
        } catch (const TimingError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ChartTimingTest, NamesTheSscFieldOfTextThatCannotBeRead) {
    const auto message = [](const TimingTags& t, const char* version) -> std::string {
        try {
            (void)ChartTiming::from_ssc(t, version);
        } catch (const TimingError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message(tags("0=120", "", "", "4", ""), "0.83"), "#WARPS: entry 1 (\"4\") is not beat=value");
    EXPECT_EQ(message(tags("0=120", "", "2=x", "", ""), "0.83"),
              "#DELAYS: entry 1 (\"2=x\"): \"x\" is not a decimal number");
    EXPECT_EQ(message(tags("0=120", "", "", "", "1=1,,y"), "0.83"), "#FAKES: entry 3 (\"y\") is not beat=value");
    EXPECT_EQ(message(tags("0=120", "", "", "", ""), "new"), "#VERSION: \"new\" is not a decimal number");
    EXPECT_EQ(message(tags("0=-120", "", "", "", ""), "0.83"), "#BPMS: no BPM above 0 is given");
}

TEST(ChartTimingTest, ReadsASongRecordAsTheExportWritesIt) {
    nlohmann::ordered_json song = {
        {"timing_bpms", "0.000=128.000,64.000=132.000"}, {"timing_stops", "32.000=0.500"}, {"timing_offset_ms", 250}};
    const ChartTiming timing = ChartTiming::from_song_record(song);
    // Beat 0 at -0.25 s; 64 beats at 128 BPM (30 s) and the stop.
    EXPECT_EQ(timing.exact_seconds_at(64), Rational(-1, 4) + 30 + Rational(1, 2));
    EXPECT_DOUBLE_EQ(timing.seconds_at(66), 30.25 + 120.0 / 132);

    const auto message = [](const nlohmann::ordered_json& record) -> std::string {
        try {
            (void)ChartTiming::from_song_record(record);
        } catch (const TimingError& e) {
            return e.what();
        }
        return "no error";
    };
    nlohmann::ordered_json changed = song;
    changed.erase("timing_stops");
    EXPECT_EQ(message(changed), "the song record has no \"timing_stops\"");
    changed = song;
    changed["timing_offset_ms"] = "soon";
    EXPECT_EQ(message(changed).rfind("timing_offset_ms: ", 0), 0u) << message(changed);
    changed = song;
    changed["timing_bpms"] = 140;  // written to the export's #BPMS as "140"
    EXPECT_EQ(message(changed), "timing_bpms: entry 1 (\"140\") is not beat=value");
}

}  // namespace
}  // namespace qel::figures
