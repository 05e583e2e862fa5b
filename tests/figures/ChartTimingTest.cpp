// The timing of a chart: seconds at a beat from the SM texts and from a song
// record, and the messages for texts that cannot be read.

#include "TimingText.h"
#include "figures/ChartTiming.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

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
        SecondsCase{"before_beat_zero", "0=120", "", "-1", -2, 0}),
    [](const testing::TestParamInfo<SecondsCase>& info) { return std::string(info.param.name); });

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
