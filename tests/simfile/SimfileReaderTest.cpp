/*
 * Checks how simfile text becomes an SmSimfile: header properties, charts with their fields and
 * places, and errors for content that is no simfile. Most tests hand a string and a source name to
 * read_simfile; that name comes back in the charts and in error messages. select_chart then picks
 * a chart by its position, counting those that could not be read. The last tests go through
 * read_simfile_file with a temporary folder, where failures to read the file itself are FileError
 * and not SimfileError.
 */
#include "TextDecoding.h"
#include "files/FileError.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"

#include "TempFolder.h"
#include "ThrownError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

namespace qel::simfile {
namespace {

// A value of nullopt means the key is not in the file, which differs from "", a key that is there
// with nothing in it.
struct PropertyCase {
    const char* name;
    std::string text;
    std::string key;
    std::optional<std::string> value;
};

// Cases print as their names in test listings and failure messages.
void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }

class HeaderProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(HeaderProperty, Reads) {
    const SmSimfile sm = read_simfile(GetParam().text, "song.sm");
    EXPECT_EQ(sm.property(GetParam().key), GetParam().value);
}

// A '#' ends an unfinished value only at the start of a line, so "Song #1" stays whole while a
// missing ';' does not swallow the next parameter. In comment_cuts_url the "//" removes the rest
// of the line, ';' included; what is left is "http:", and of its two values, "http" and an empty
// one, the first counts. DISPLAYBPM and ATTACKS are the keys here that keep their colons. In
// legacy_cp1252 the byte E9 becomes C3 A9, 96 an en dash and 80 the euro sign.
const PropertyCase property_cases[] = {
    {"plain", "#TITLE:Song;", "TITLE", "Song"},
    {"key_case_ignored", "#title:Song;", "Title", "Song"},
    {"trimmed", "#TITLE:  Song \t\r\n;", "TITLE", "Song"},
    {"key_trimmed", "# TITLE :x;", "TITLE", "x"},
    {"first_value_only", "#TITLE:Part 1: Dawn;", "TITLE", "Part 1"},
    {"escaped_colon", "#TITLE:Part 1\\: Dawn;", "TITLE", "Part 1: Dawn"},
    {"displaybpm_keeps_all_values", "#DISPLAYBPM:90:270;", "DISPLAYBPM", "90:270"},
    {"attacks_keep_all_values", "#ATTACKS: TIME=1.5:LEN=2:MODS=x ;", "ATTACKS", "TIME=1.5:LEN=2:MODS=x"},
    {"last_duplicate_wins", "#TITLE:One;\n#ARTIST:a;\n#Title:Two;", "TITLE", "Two"},
    {"no_colon_is_empty", "#SUBTITLE;", "SUBTITLE", ""},
    {"empty", "#OFFSET:;", "OFFSET", ""},
    {"absent", "#TITLE:x;", "ARTIST", std::nullopt},
    {"multi_line_list", "#BPMS:0.000=150.000\n,32.000=75.000\n;", "BPMS", "0.000=150.000\n,32.000=75.000"},
    {"comment_cuts_url", "#CREDIT:http://x.org;\n#A:1;", "CREDIT", "http"},
    {"hash_in_title", "#TITLE:Song #1;", "TITLE", "Song #1"},
    {"missing_semicolon", "#TITLE:Song\n#ARTIST:Me;", "TITLE", "Song"},
    {"after_missing_semicolon", "#TITLE:Song\n#ARTIST:Me;", "ARTIST", "Me"},
    {"legacy_cp1252", "#ARTIST:Beyonc\xE9 \x96 \x80;", "ARTIST", "Beyonc\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"},
    {"utf8_kept", "#TITLE:Tvojho \xC4\x8D;", "TITLE", "Tvojho \xC4\x8D"},
    // A Shift-JIS character whose second byte is '\' escapes the ';' after
    // it; the next line's '#' still ends the parameter.
    {"shift_jis_backslash_recovers", "#TITLE:\x83\x5C;\n#ARTIST:x;", "ARTIST", "x"},
    // Text that is not UTF-8 and has a '\' after a non-ASCII byte is read
    // without escapes: the '\' stays, and the ';' ends the value.
    {"shift_jis_backslash_is_text", "#TITLE:\x83\x5C;#ARTIST:x;", "TITLE", "\xC6\x92\\"},
    {"utf8_keeps_escapes", "#TITLE:\xC3\xA9\\:x;", "TITLE", "\xC3\xA9:x"},
    {"notes_is_not_a_property", "#NOTES:dance-single:a:Easy:1:0:0000;", "NOTES", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeaderProperty, testing::ValuesIn(property_cases),
                         [](const testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });

// Four parameters give three entries: the later #TITLE replaces the value but neither moves the
// entry nor changes its spelling.
TEST(SimfileReader, KeepsPropertyOrderAndFirstSpellingOfKey) {
    const SmSimfile sm = read_simfile("#Title:a;#ARTIST:b;#TITLE:c;#GENRE:d;", "x.sm");
    const std::vector<std::pair<std::string, std::string>> expected = {{"Title", "c"}, {"ARTIST", "b"}, {"GENRE", "d"}};
    EXPECT_EQ(sm.properties(), expected);
}

// The place in properties() cannot decide this. In the third check the entry for STOPS stays ahead
// of FREEZES when #stops sets it again, yet its value must win, so the order of setting has to be
// known apart from the list.
TEST(SimfileReader, TellsWhichOfTwoNamesOfAPropertyWasSetLast) {
    const auto last_stops = [](const std::string& text) {
        return read_simfile(text, "x.sm").last_property_of({"STOPS", "FREEZES"});
    };
    EXPECT_EQ(last_stops("#STOPS:1=1;#FREEZES:2=2;"), "2=2");
    EXPECT_EQ(last_stops("#FREEZES:2=2;#STOPS:1=1;"), "1=1");
    // A repeated name counts where it was set last, not where it first was.
    EXPECT_EQ(last_stops("#STOPS:1=1;#FREEZES:2=2;#stops:3=3;"), "3=3");
    EXPECT_EQ(last_stops("#FREEZES:2=2;"), "2=2");
    EXPECT_EQ(last_stops("#TITLE:x;"), std::nullopt);
}

TEST(SimfileReader, ReadsEveryChartWithItsFields) {
    const std::string text =
        "#TITLE:t;\n"
        "//---- dance-single - me ----\n"
        "#NOTES:\n     dance-single:\n     Me:\n     Hard:\n     9:\n     0.5,0.6:\n1000\n0100\n;\n"
        "#NOTES2:pump-single:: challenge :10::00001\n;\n"
        "#NOTES:too:few:fields:0000;\n"  // four fields: not a chart, but it keeps its place
        "#NOTES:dance-double:d:Edit:3:r:00000000:extra:more;\n";  // extras ignored
    const SmSimfile sm = read_simfile(text, "song.sm");
    // The parameter with four fields goes to unreadable_charts but still uses up position 3, so
    // the chart after it has position 4 while its index in charts is 2.
    ASSERT_EQ(sm.charts.size(), 3u);
    ASSERT_EQ(sm.unreadable_charts.size(), 1u);
    EXPECT_EQ(sm.unreadable_charts[0].position, 3);
    EXPECT_EQ(sm.unreadable_charts[0].line, 14);
    EXPECT_EQ(sm.charts[0].position, 1);
    EXPECT_EQ(sm.charts[1].position, 2);
    EXPECT_EQ(sm.charts[2].position, 4);
    const SmChart& a = sm.charts[0];
    EXPECT_EQ(a.steps_type, "dance-single");
    EXPECT_EQ(a.description, "Me");
    EXPECT_EQ(a.difficulty, "Hard");
    EXPECT_EQ(a.meter, "9");
    EXPECT_EQ(a.radar_values, "0.5,0.6");
    EXPECT_EQ(a.note_data, "\n1000\n0100\n");
    EXPECT_EQ(a.note_data_line, 8);
    EXPECT_EQ(a.source_name, "song.sm");
    EXPECT_EQ(sm.charts[1].steps_type, "pump-single");
    // Trimmed but not normalised: the lower-case spelling stays as the file has it.
    EXPECT_EQ(sm.charts[1].difficulty, "challenge");
    EXPECT_EQ(sm.charts[1].description, "");
    EXPECT_EQ(sm.charts[1].note_data_line, 12);
    EXPECT_EQ(sm.charts[2].note_data, "00000000");
    EXPECT_EQ(sm.charts[2].meter, "3");
}

TEST(SimfileReader, ContentThatIsNeitherSmNorSscIsAnError) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside a text; a plain literal would end at the first one.
    // The PNG case even contains "#TITLE:x;" and must still be refused, and a lone byte order mark
    // does not count as an empty file.
    const std::pair<std::string, std::string> cases[] = {
        {"", "the file is empty"},
        {"garbage without hash", "no #KEY:VALUE; parameter"},
        {"\xEF\xBB\xBF", "no #KEY:VALUE; parameter"},
        {"#include <stdio.h>\nint main(void) { return 0; }\n", "no #KEY:VALUE; parameter"},
        {"# A heading\n\nSome: text; more\n", "no #KEY:VALUE; parameter"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10#TITLE:x;"s, "binary data"},
        {"\xFF\xFE#\0T\0I\0T\0L\0E\0:\0x\0;\0"s, "no #KEY:VALUE; parameter"},  // UTF-16
    };
    for (const auto& [text, reason] : cases) {
        try {
            read_simfile(text, "x.sm");
            // Does not stop the loop, so one accepted text does not hide the results of the
            // others.
            ADD_FAILURE() << "no error for " << text;
        } catch (const SimfileError& e) {
            EXPECT_EQ(e.source(), "x.sm");
            EXPECT_NE(e.reason().find(reason), std::string::npos) << e.what();
        }
    }
}

// The message of select_chart's error.
std::string selection_error(const SmSimfile& sm, int position) {
    return test_support::message_of<SimfileError>([&] { select_chart(sm, position, "song.sm"); });
}

TEST(SimfileReader, SelectsChartsByTheirPlaceInTheFile) {
    const std::string text =
        "#TITLE:x;\n"
        "#NOTES:dance-single:cut;Hard:9:0:1000;\n"  // the ';' ends it after two fields
        "#NOTES:dance-single:whole:Easy:2:0:0001;\n";
    const SmSimfile sm = read_simfile(text, "song.sm");
    EXPECT_EQ(select_chart(sm, 2, "song.sm").description, "whole");
    EXPECT_EQ(selection_error(sm, 1),
              "song.sm:2: chart 1 cannot be read: its #NOTES has 2 fields where a chart has six (steps type, "
              "description, difficulty, meter, radar values, note data)");
    EXPECT_EQ(selection_error(sm, 3), "song.sm: has 2 charts, no chart 3");
    EXPECT_EQ(selection_error(sm, 0), "song.sm: has 2 charts, no chart 0");
    // A file without charts gets its own message instead of a count of 0.
    EXPECT_EQ(selection_error(read_simfile("#TITLE:x;", "song.sm"), 1), "song.sm: has no chart");
}

// Bytes that are not UTF-8 are read as Windows-1252, so E9 in the description becomes C3 A9. For
// the note data it is enough that the result is valid UTF-8.
TEST(SimfileReader, LegacyBytesInNoteDataDoNotLoseTheChart) {
    const SmSimfile sm = read_simfile("#NOTES:dance-single:\xE9:Easy:1::1000\n\xFF\xFE;", "x.sm");
    ASSERT_EQ(sm.charts.size(), 1u);
    EXPECT_EQ(sm.charts[0].description, "\xC3\xA9");
    EXPECT_TRUE(is_valid_utf8(sm.charts[0].note_data));
}

// Valid UTF-8 passes through, and anything else is taken byte by byte as Windows-1252. The
// surrogate ED A0 80 shows the steps: ED gives C3 AD, A0 gives C2 A0, and 80 gives E2 82 AC. A
// check that looked only at lead and continuation bytes would let the surrogate, overlong and
// too-high cases through.
TEST(TextDecoding, ValidUtf8KeptOtherwiseWindows1252) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},  // valid UTF-8 euro sign
        {"\x80", "\xE2\x82\xAC"},  // CP1252 euro sign
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: kept as C1
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},  // overlong '/' is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // surrogate is not UTF-8
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // above U+10FFFF
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},  // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_text(c.in), c.out) << c.in;
        // The result must itself be valid UTF-8, so decoding it again leaves it unchanged.
        EXPECT_TRUE(is_valid_utf8(decode_text(c.in)));
    }
}

TEST(SimfileError, MessageNamesSourceLineAndReason) {
    const SimfileError with_line("song.sm", 12, "note data has no rows");
    EXPECT_STREQ(with_line.what(), "song.sm:12: note data has no rows");
    EXPECT_EQ(with_line.line(), 12);
    EXPECT_EQ(with_line.reason(), "note data has no rows");
    const SimfileError without_line("song.sm", 0, "cannot open");
    EXPECT_STREQ(without_line.what(), "song.sm: cannot open");
}

using SimfileReaderFile = test_support::TempFolderTest;

TEST_F(SimfileReaderFile, FileErrorsNameThePath) {
    const std::filesystem::path missing = dir / "no-such-file.sm";
    const std::string file =
        test_support::thrown<files::FileError>([&] { read_simfile_file(missing); },
                                               [](const files::FileError& e) {
                                                   EXPECT_THAT(e.what(), ::testing::HasSubstr(e.file()));
                                                   // Returned by value, so the path can be compared
                                                   // after the exception is gone.
                                                   return e.file();
                                               });
    EXPECT_EQ(file, missing.string());
    // A folder exists but cannot be read as a file, which must give the same kind of error as a
    // missing one.
    EXPECT_THROW(read_simfile_file(dir.path()), files::FileError);
}

TEST_F(SimfileReaderFile, ReadsFileFromDisk) {
    // The byte order mark comes before the first '#' and the lines end in \r\n; neither may hide
    // #TITLE or get into its value.
    const std::filesystem::path path =
        dir.write("on-disk.sm", "\xEF\xBB\xBF#TITLE:On disk;\r\n#NOTES:dance-single::Easy:1::\r\n1000\r\n;\r\n");
    const SmSimfile sm = read_simfile_file(path);
    EXPECT_EQ(sm.property("TITLE"), "On disk");
    ASSERT_EQ(sm.charts.size(), 1u);
    EXPECT_EQ(sm.charts[0].source_name, path.string());
}

}  // namespace
}  // namespace qel::simfile
