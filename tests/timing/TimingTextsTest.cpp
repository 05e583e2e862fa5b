// A song record's timing texts, as the export writes them and the figures
// read them.
#include "timing/TimingTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace qel::timing {
namespace {

using nlohmann::ordered_json;

TimingTexts texts_of(const ordered_json& song, std::vector<std::string>* asked = nullptr) {
    return song_timing_texts([&](const char* name) -> const ordered_json& {
        if (asked) asked->push_back(name);
        if (!song.contains(name)) throw std::out_of_range(std::string("no ") + name);
        return song.at(name);
    });
}

TEST(SongTimingTexts, TextsStayAsTheyAreOtherValuesBecomeTheirJsonTextAndTheOffsetSeconds) {
    const struct {
        ordered_json song;
        TimingTexts texts;
    } cases[] = {
        {{{"timing_bpms", "0.000=128.000,64.000=132.000"}, {"timing_stops", ""}, {"timing_offset_ms", 250}},
         {"0.000=128.000,64.000=132.000", "", "0.25"}},
        {{{"timing_bpms", 140}, {"timing_stops", nullptr}, {"timing_offset_ms", "-1000"}}, {"140", "null", "-1"}},
        {{{"timing_bpms", " 0=120 "}, {"timing_stops", ordered_json::array({1, 2})}, {"timing_offset_ms", 12.5}},
         {" 0=120 ", "[1,2]", "0.0125"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song.dump());
        const TimingTexts texts = texts_of(c.song);
        EXPECT_EQ(texts.bpms, c.texts.bpms);
        EXPECT_EQ(texts.stops, c.texts.stops);
        EXPECT_EQ(texts.offset_seconds, c.texts.offset_seconds);
    }
}

// The members are asked for in order, through the caller, which says what is
// missing in its own words; an offset that is no number is refused.
TEST(SongTimingTexts, MembersAreReadInOrderThroughTheCaller) {
    const ordered_json song = {{"timing_bpms", "0=120"}, {"timing_stops", ""}, {"timing_offset_ms", 0}};
    std::vector<std::string> asked;
    texts_of(song, &asked);
    EXPECT_EQ(asked, (std::vector<std::string>{"timing_bpms", "timing_stops", "timing_offset_ms"}));

    ordered_json changed = song;
    changed.erase("timing_stops");
    EXPECT_THROW(texts_of(changed), std::out_of_range);
    changed = song;
    changed["timing_offset_ms"] = "soon";
    try {
        texts_of(changed);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "timing offset: \"soon\" is not a decimal number");
    }
}

}  // namespace
}  // namespace qel::timing
