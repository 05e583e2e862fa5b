// Chart data -> SM chart: reading rules, the order of the notes handed to the
// SM writer, the chart's fields, and the errors for unreadable chart data.

#include "convert/ChartDataReader.h"

#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"

#include "TestNotes.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace qel::convert {
namespace {

using test::qel_text_to_sm;
using test::read_chart_data_text;

// The empty last field is the tail beat, which only a hold head fills in.
chart::ChartNote tap(chart::Rational beat, int column, int player = 0) {
    return {beat, column, chart::NoteKind::Tap, player, {}};
}
chart::ChartNote mine(chart::Rational beat, int column, int player = 0) {
    return {beat, column, chart::NoteKind::Mine, player, {}};
}
// The third argument is the absolute beat where the hold ends, not its length: head(4, 0, 5) runs
// from beat 4 to beat 5 in column 0.
chart::ChartNote head(chart::Rational beat, int column, chart::Rational tail, int player = 0) {
    return {beat, column, chart::NoteKind::HoldHead, player, tail};
}
// The end of a hold is a note of its own in the list, with the same column and player as its head.
chart::ChartNote tail(chart::Rational beat, int column, int player = 0) {
    return {beat, column, chart::NoteKind::Tail, player, {}};
}

// For the tests that make no statement about warnings; it drops the text.
void ignore_warnings(const std::string&) {}

// One input text with the full list it must give. The lists are compared element by element, so
// the order of expected matters as much as its content.
struct NotesCase {
    const char* name;
    const char* chart_data;
    std::vector<chart::ChartNote> expected;  // in the order handed to the writer
};

// Each "beat" is a distance from the note entry before it, and a "len" adds a tail at the head's
// beat plus that length. The running position stays at the head, not at the tail. Notes are then
// sorted by beat, with equal beats left in the order they were made.
TEST(ReadChartData, NotesFollowTheReadingRulesAndAreStablySortedByBeat) {
    // Two cases worked through. The hold of length 3/2 at beat 2 makes a tail at 2 + 3/2 = 7/2;
    // the next tap is one beat after the head, at 3, so sorting puts it between head and tail. In
    // the case that steps back, the distances 3, -2 and 0 give beats 3, 1 and 1, and the two notes
    // on beat 1 keep their input order ahead of the one on beat 3.
    const NotesCase cases[] = {
        {"header only", R"({"noteData":[{"version":1}],"tracks":4})", {}},
        {"empty noteData, not even the header", R"({"noteData":[],"tracks":4})", {}},
        {"header skipped unread, whatever it is",
         R"({"noteData":[5,{"beat":[1,1],"track":2}],"tracks":4})",
         {tap(1, 2)}},
        {"distances add up",
         R"({"noteData":[{},{"beat":[1,1],"track":0},{"beat":[0,1],"track":1},)"
         R"({"beat":[3,2],"track":2}],"tracks":4})",
         {tap(1, 0), tap(1, 1), tap(chart::Rational(5, 2), 2)}},
        {"head(4) tail(5) tap(5): the tail made first stays first",
         R"({"noteData":[{},{"beat":[4,1],"track":0,"len":[1,1]},{"beat":[1,1],"track":1}],"tracks":4})",
         {head(4, 0, 5), tail(5, 0), tap(5, 1)}},
        {"hold 2 to 7/2 then a tap counted from the head",
         R"({"noteData":[{},{"beat":[2,1],"track":0,"len":[3,2]},{"beat":[1,1],"track":1}],"tracks":4})",
         {head(2, 0, chart::Rational(7, 2)), tap(3, 1), tail(chart::Rational(7, 2), 0)}},
        {"zero-length hold puts its tail on the head's beat",
         R"({"noteData":[{},{"beat":[1,1],"track":3,"len":[0,1]}],"tracks":4})",
         {head(1, 3, 1), tail(1, 3)}},
        {"mine with len is one mine, len not even read",
         R"({"noteData":[{},{"beat":[0,1],"track":1,"mine":true,"len":"junk"}],"tracks":4})",
         {mine(0, 1)}},
        {"mine false is still a mine",
         R"({"noteData":[{},{"beat":[0,1],"track":1,"mine":false}],"tracks":4})",
         {mine(0, 1)}},
        {"pn of any value is the second player",
         R"({"noteData":[{},{"beat":[0,1],"track":0,"pn":0},{"beat":[1,1],"track":1,"pn":null}],"tracks":4})",
         {tap(0, 0, 1), tap(1, 1, 1)}},
        {"second player's hold: head and tail both for player 1",
         R"({"noteData":[{},{"beat":[1,1],"track":2,"len":[1,2],"pn":1}],"tracks":4})",
         {head(1, 2, chart::Rational(3, 2), 1), tail(chart::Rational(3, 2), 2, 1)}},
        {"steps back in beat are sorted",
         R"({"noteData":[{},{"beat":[3,1],"track":0},{"beat":[-2,1],"track":1},{"beat":[0,1],"track":2}],"tracks":4})",
         {tap(1, 1), tap(1, 2), tap(3, 0)}},
        {"pairs not in lowest terms, unknown members and member order ignored",
         R"({"tracks":4,"extra":1,"noteData":[{},{"track":1,"foo":"bar","beat":[2,4]}]})",
         {tap(chart::Rational(1, 2), 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_chart_data_text(c.chart_data).notes, c.expected);
    }
}

// Enough notes on one beat that an unstable sort would reorder them.
TEST(ReadChartData, ManyNotesOnOneBeatKeepTheirOrder) {
    ordered_json chart_data = ordered_json::parse(R"({"noteData":[{"version":1}],"tracks":64})");
    std::vector<chart::ChartNote> expected;
    for (int index = 0; index < 64; ++index) {
        // 37 and 64 share no factor, so the 64 steps visit every column once in scrambled order:
        // 0, 37, 10, 47 and so on. A sort that also looked at the column would give a different
        // list and fail.
        const int column = (index * 37) % 64;
        // A distance of zero keeps the note on the same beat as the one before it.
        chart_data["noteData"].push_back(ordered_json::parse(R"({"beat":[0,1]})"));
        chart_data["noteData"].back()["track"] = column;
        // Beat 2 holds for all of them once the first distance is set after the loop.
        expected.push_back(tap(2, column));
    }
    // Index 0 is the header, so index 1 is the first note. Changing its distance from 0 to 2 moves
    // all 64 notes, since the others follow it at distance zero.
    chart_data["noteData"][1]["beat"] = ordered_json::parse("[2,1]");
    // Last in the input but at beat 2 - 1 = 1, so the sort has to carry it past all 64 notes while
    // leaving their order alone.
    chart_data["noteData"].push_back(ordered_json::parse(R"({"beat":[-1,1],"track":0})"));
    expected.insert(expected.begin(), tap(1, 0));
    EXPECT_EQ(read_chart_data_text(chart_data.dump()).notes, expected);
}

// Checks the notes by reading the SM note data back instead of comparing its text, so the test
// does not depend on how the writer lays out the measures.
TEST(ConvertQelToSm, SetsMeterStepsTypeAndNoteDataOnly) {
    const char* chart_data = R"({"noteData":[{"version":1},{"beat":[1,1],"track":4,"len":[3,2],"pn":1}],"tracks":6})";
    const simfile::SmChart chart = qel_text_to_sm(chart_data, 9, "DoUbLe", simfile::stderr_warnings());

    // The given type is appended to the prefix with its letter case unchanged.
    EXPECT_EQ(chart.steps_type, "qel-DoUbLe");
    EXPECT_EQ(chart.meter, "9");
    // These three fields have no source in the chart data or the arguments and must stay empty.
    EXPECT_EQ(chart.description, "");
    EXPECT_EQ(chart.difficulty, "");
    EXPECT_EQ(chart.radar_values, "");

    const simfile::NoteData read_back = simfile::read_note_data(chart);
    EXPECT_EQ(read_back.columns, 6);
    // The tail lies at 1 + 3/2 = 5/2. The head's own tail beat is empty here, unlike in the lists
    // above, because read_note_data returns head and tail as separate notes without linking them.
    const std::vector<chart::ChartNote> expected = {{1, 4, chart::NoteKind::HoldHead, 1, {}},
                                                    {chart::Rational(5, 2), 4, chart::NoteKind::Tail, 1, {}}};
    EXPECT_EQ(read_back.notes, expected);
}

// With no note to infer a width from, the 5 columns can only come from "tracks".
TEST(ConvertQelToSm, HeaderOnlyGivesAnEmptyChartWithTheGivenColumns) {
    const simfile::SmChart chart =
        qel_text_to_sm(R"({"noteData":[{"version":1}],"tracks":5})", "3", "single", simfile::stderr_warnings());
    const simfile::NoteData read_back = simfile::read_note_data(chart);
    EXPECT_EQ(read_back.columns, 5);
    EXPECT_TRUE(read_back.notes.empty());
}

// The length is a readable pair, but it puts the tail at 4 - 1 = 3, before the head at 4. The
// conversion must throw instead of writing such a hold.
TEST(ConvertQelToSm, HoldEndingBeforeItStartsIsRefused) {
    const char* chart_data = R"({"noteData":[{"version":1},{"beat":[4,1],"track":0,"len":[-1,1]}],"tracks":4})";
    EXPECT_THROW(qel_text_to_sm(chart_data, 1, "single", simfile::stderr_warnings()), simfile::SimfileError);
}

// A text is passed through untouched, including spaces, punctuation and the empty text. A number
// becomes digits, and a floating-point value that is whole loses its fraction, so 12.0 gives "12"
// while 10.5 stays "10.5".
TEST(ConvertQelToSm, MeterWholeNumbersAsDigitsTextsUnchanged) {
    const char* chart_data = R"({"noteData":[{"version":1}],"tracks":4})";
    // 18446744073709551615 is the largest unsigned 64-bit value, so it would be spoiled by a
    // detour through a signed integer or a double.
    const std::pair<ordered_json, const char*> cases[] = {
        {7, "7"},
        {-3, "-3"},
        {ordered_json::parse("18446744073709551615"), "18446744073709551615"},
        {"12", "12"},
        {" Hard: 10; ", " Hard: 10; "},
        {"", ""},
        {10.5, "10.5"},
        {12.0, "12"},
    };
    for (const auto& [meter, expected] : cases) {
        EXPECT_EQ(qel_text_to_sm(chart_data, meter, "single", ignore_warnings).meter, expected) << meter.dump();
    }
    // A meter that is neither a number nor a text is refused with ChartDataError, even when a
    // number sits inside it, as in [9].
    for (const char* json : {"null", "true", "[9]", "{\"meter\":9}"}) {
        EXPECT_THROW(qel_text_to_sm(chart_data, ordered_json::parse(json), "single", ignore_warnings), ChartDataError)
            << json;
    }
}

// The message is the complete expected text, not a fragment, so any change of wording in the
// reader has to be repeated here.
struct ErrorCase {
    const char* name;
    const char* chart_data;
    const char* message;
};

// The messages give the path to the bad member. Indexes count the header as entry 0, so
// noteData[1] is the first note, and a bad pair element adds its own index, as in
// noteData[1].beat[0].
TEST(ConvertQelToSm, UnreadableChartDataFailsNamingTheMember) {
    // Several cases hold two errors, to fix which one is reported. Notes are read in order and
    // before the value of "tracks", so a zero denominator wins over "tracks":-1 even when "tracks"
    // stands first in the text. In the pair [0.5,"x"] the first element is named. Of two
    // "noteData" members the later one counts, hence "got null". The track 2147483648 is one more
    // than a 32-bit int can hold.
    const ErrorCase cases[] = {
        {"not an object", R"([1,2])", "chart data: expected an object, got [1,2]"},
        {"a text, not an object", R"("x")", "chart data: expected an object, got \"x\""},
        {"no noteData", R"({"tracks":4})", "chart data: missing \"noteData\""},
        {"no tracks", R"({"noteData":[{}]})", "chart data: missing \"tracks\""},
        {"noteData not an array", R"({"noteData":{},"tracks":4})", "noteData: expected an array, got object"},
        {"noteData a number", R"({"noteData":3,"tracks":4})", "noteData: expected an array, got number"},
        {"later noteData replaces an earlier one", R"({"noteData":[{}],"noteData":null,"tracks":4})",
         "noteData: expected an array, got null"},
        {"note not an object", R"({"noteData":[{},5],"tracks":4})", "noteData[1]: expected an object, got 5"},
        {"note an array, shown cut short",
         R"({"noteData":[{},[1,"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"]],"tracks":4})",
         "noteData[1]: expected an object, got [1,\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
        {"no beat", R"({"noteData":[{},{"track":0}],"tracks":4})", "noteData[1]: missing \"beat\""},
        {"no track", R"({"noteData":[{},{"beat":[1,1]}],"tracks":4})", "noteData[1]: missing \"track\""},
        {"zero denominator in len",
         R"({"noteData":[{},{"beat":[1,1],"track":0},{"beat":[1,1],"track":0},{"beat":[1,1],"track":0,"len":[1,0]}],"tracks":4})",
         "noteData[3].len: denominator is zero"},
        {"len as text", R"({"noteData":[{},{"beat":[1,1],"track":0,"len":"junk"}],"tracks":4})",
         "noteData[1].len: expected [numerator, denominator], got \"junk\""},
        {"beat not a pair", R"({"noteData":[{},{"beat":1,"track":0}],"tracks":4})",
         "noteData[1].beat: expected [numerator, denominator], got 1"},
        {"beat of one number", R"({"noteData":[{},{"beat":[1],"track":0}],"tracks":4})",
         "noteData[1].beat: expected [numerator, denominator], got [1]"},
        {"beat of three numbers", R"({"noteData":[{},{"beat":[1,2,3],"track":0}],"tracks":4})",
         "noteData[1].beat: expected [numerator, denominator], got [1,2,3]"},
        {"beat an object", R"({"noteData":[{},{"beat":{"n":[1,2]},"track":0}],"tracks":4})",
         "noteData[1].beat: expected [numerator, denominator], got {\"n\":[1,2]}"},
        {"array in a pair", R"({"noteData":[{},{"beat":[[1],2],"track":0}],"tracks":4})",
         "noteData[1].beat[0]: expected a whole number, got [1]"},
        {"text in a pair", R"({"noteData":[{},{"beat":[1,"2"],"track":0}],"tracks":4})",
         "noteData[1].beat[1]: expected a whole number, got \"2\""},
        {"fraction before a text in a pair", R"({"noteData":[{},{"beat":[0.5,"x"],"track":0}],"tracks":4})",
         "noteData[1].beat[0]: expected a whole number, got 0.5"},
        {"fraction in a pair", R"({"noteData":[{},{"beat":[0.5,1],"track":0}],"tracks":4})",
         "noteData[1].beat[0]: expected a whole number, got 0.5"},
        {"negative track", R"({"noteData":[{},{"beat":[1,1],"track":-1}],"tracks":4})",
         "noteData[1].track: must not be negative, got -1"},
        {"fractional track", R"({"noteData":[{},{"beat":[1,1],"track":1.5}],"tracks":4})",
         "noteData[1].track: expected a whole number, got 1.5"},
        {"track as text", R"({"noteData":[{},{"beat":[1,1],"track":"1"}],"tracks":4})",
         "noteData[1].track: expected a whole number, got \"1\""},
        {"track as a pair", R"({"noteData":[{},{"beat":[1,1],"track":[1,1]}],"tracks":4})",
         "noteData[1].track: expected a whole number, got [1,1]"},
        {"track too large", R"({"noteData":[{},{"beat":[1,1],"track":2147483648}],"tracks":4})",
         "noteData[1].track: is too large, got 2147483648"},
        {"negative tracks", R"({"noteData":[{}],"tracks":-4})", "tracks: must not be negative, got -4"},
        {"fractional tracks", R"({"noteData":[{}],"tracks":4.5})", "tracks: expected a whole number, got 4.5"},
        {"tracks as an object", R"({"noteData":[{}],"tracks":{"n":4}})",
         "tracks: expected a whole number, got {\"n\":4}"},
        {"the first bad note is named", R"({"noteData":[{},{"beat":[1,1],"track":0},{"track":1},7],"tracks":4})",
         "noteData[2]: missing \"beat\""},
        {"notes before tracks, wherever tracks stands", R"({"tracks":-1,"noteData":[{},{"beat":[1,0],"track":0}]})",
         "noteData[1].beat: denominator is zero"},
        {"a whole floating-point value too large to be exact", R"({"noteData":[{}],"tracks":1e20})",
         "tracks: the number 1e+20 is too large to be read exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Meter and type are valid here, so an error can only come from the chart data.
            qel_text_to_sm(c.chart_data, 1, "single", ignore_warnings);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ChartDataError& e) {
            // Wrapping what() in a std::string makes this a comparison of text; two plain char
            // pointers would be compared by address.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace qel::convert
