/*
 * Checks how read_note_data turns the text of a chart's notes into columns, notes at exact beats,
 * and a number of measures. Most inputs sit in a table run through one parameterized test, which
 * compares notes as text: "4/3 c0 1" is the beat, the column and the note's character, and a final
 * "p1" marks the section after '&'. Beats are compared as fractions, so any rounding shows.
 * Separate tests cover the error for a chart without a width, the measure count, very large
 * inputs, and the warning for notes beyond the last column.
 */
#include "TestNotes.h"

#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>

namespace qel::simfile {
namespace {

using test::note_texts;

SmChart chart(const std::string& steps_type, const std::string& note_data) {
    SmChart c;
    c.steps_type = steps_type;
    c.note_data = note_data;
    c.source_name = "song.sm";
    c.note_data_line = 20;
    return c;
}

// The notes are compared in order as well as content: those of the second section follow all those
// of the first, even when their beats are earlier.
struct ReadCase {
    const char* name;
    std::string steps_type;
    std::string note_data;
    int columns;
    std::vector<std::string> notes;
};

// Cases print as their names in test listings and failure messages.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class NoteDataRead : public testing::TestWithParam<ReadCase> {};

TEST_P(NoteDataRead, GivesColumnsAndExactNotes) {
    // The empty handler swallows warnings, which a case such as long_row_cut would raise; the last
    // test checks them.
    const NoteData data = read_note_data(chart(GetParam().steps_type, GetParam().note_data), [](const std::string&) {});
    EXPECT_EQ(data.columns, GetParam().columns);
    EXPECT_EQ(note_texts(data.notes), GetParam().notes);
}

// A measure is four beats, so row r of n in measure m, both counted from 0, lies at 4m + 4r/n. In
// twelve_rows_third_measure the note is row 5 of 12 in measure 2: 8 + 20/12 = 29/3. Each comma
// moves on one measure even with no rows between, so three commas put the last note of
// every_comma_counts on beat 12. A known steps type fixes the columns; otherwise the first row
// that has cells does, with a keysound in brackets not counting as a cell.
const ReadCase read_cases[] = {
    {"four_rows", "dance-single", "1000\n0100\n0010\n0001\n", 4, {"0 c0 1", "1 c1 1", "2 c2 1", "3 c3 1"}},
    {"every_kind",
     "dance-single",
     "1234\nMLFK\nA000\n0000\n",
     4,
     {"0 c0 1", "0 c1 2", "0 c2 3", "0 c3 4", "1 c0 M", "1 c1 L", "1 c2 F", "1 c3 K", "2 c0 A"}},
    {"unknown_characters_are_empty", "dance-single", "m5N1\n", 4, {"0 c3 1"}},
    {"three_rows", "dance-single", "1000\n1000\n1000\n", 4, {"0 c0 1", "4/3 c0 1", "8/3 c0 1"}},
    {"five_rows", "dance-single", "0000\n0000\n0000\n0000\n0001\n", 4, {"16/5 c3 1"}},
    {"twelve_rows_third_measure",
     "dance-single",
     "0000\n,\n0000\n,\n0000\n0000\n0000\n0000\n0000\n0010\n0000\n0000\n0000\n0000\n0000\n0000\n",
     4,
     {"29/3 c2 1"}},
    {"every_comma_counts", "dance-single", "1000\n,\n,,\n0001\n", 4, {"0 c0 1", "12 c3 1"}},
    {"leading_comma_counts", "dance-single", ",1000\n", 4, {"4 c0 1"}},
    {"blank_lines_and_blanks_trimmed", "dance-single", "\n  1000 \t\r\n\n\r\n\t0100\r\n", 4, {"0 c0 1", "2 c1 1"}},
    {"comment_at_end_without_line_break", "qel-x", "10// x\n01//y", 2, {"0 c0 1", "2 c1 1"}},
    {"comments_removed",
     "dance-single",
     "1000 // a, b & c\n0100\n, // measure 1\n0010\n",
     4,
     {"0 c0 1", "2 c1 1", "4 c2 1"}},
    {"short_row_padded", "dance-single", "1\n01\n", 4, {"0 c0 1", "2 c1 1"}},
    {"long_row_cut", "dance-single", "000011\n", 4, {}},
    {"keysounds_skipped", "dance-single", "1[12]00[3]1\n", 4, {"0 c0 1", "0 c3 1"}},
    {"unclosed_keysound_ends_row", "dance-single", "1[12\n0100\n", 4, {"0 c0 1", "2 c1 1"}},
    {"second_player_after_ampersand",
     "dance-routine",
     "10000000\n&\n01000000\n00000001\n",
     8,
     {"0 c0 1", "0 c1 1 p1", "2 c7 1 p1"}},
    {"second_player_measures_restart",
     "dance-single",
     "1000\n,\n0100\n&\n0010\n",
     4,
     {"0 c0 1", "4 c1 1", "0 c2 1 p1"}},
    {"ampersand_in_any_type", "dance-single", "1000\n&1000\n", 4, {"0 c0 1", "0 c0 1 p1"}},
    {"third_section_ignored", "dance-single", "1000\n&\n0100\n&\n0010\n", 4, {"0 c0 1", "0 c1 1 p1"}},
    {"columns_from_known_type", "pump-single", "1000\n", 5, {"0 c0 1"}},
    {"type_case_and_blanks", " Dance-Double ", "1\n", 8, {"0 c0 1"}},
    {"old_alias", "para", "00001\n", 5, {"0 c4 1"}},
    {"known_type_without_rows", "dance-single", "\n  \n", 4, {}},
    {"unknown_type_width_of_first_row", "qel-single", "\n,\n100001\n1\n", 6, {"4 c0 1", "4 c5 1", "6 c0 1"}},
    {"unknown_type_width_without_keysounds", "qel-x", "1[3]0[4]1\n", 3, {"0 c0 1", "0 c2 1"}},
    {"unknown_type_skips_rows_without_cells", "qel-x", "[1]\n00\n", 2, {}},
    {"multibyte_character_is_one_cell",
     "qel-x",
     "1\xC3\xA9"
     "1\n",
     3,
     {"0 c0 1", "0 c2 1"}},
};

// Case names become test names unchanged, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NoteDataRead, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(NoteDataReader, UnknownTypeWithoutRowsIsAnErrorNamingFileAndLine) {
    // None of these texts has a row with a cell: they are empty, only separators, or only a
    // keysound. An unknown type then has nothing to take its width from.
    for (const char* data : {"", "\n,\n", "  &  ", "[1]"}) {
        try {
            read_note_data(chart("qel-single", data));
            FAIL() << "no error for \"" << data << "\"";
        } catch (const SimfileError& e) {
            EXPECT_EQ(e.source(), "song.sm");
            EXPECT_EQ(e.line(), 20);
            EXPECT_NE(e.reason().find("qel-single"), std::string::npos) << e.reason();
        }
    }
}

// The measures of the text, as the stream breakdown counts them: empty
// measures at the end count, a ',' with no row after it does not.
TEST(NoteDataReader, CountsTheMeasuresOfTheText) {
    // The count runs up to the last measure that has a row. Three commas between two rows make 4,
    // because the gaps lie before a row, while "1000" followed only by commas and blanks stays 1.
    // With two sections the larger count is taken, whichever comes first.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 0},
        {"\n  \n", 0},
        {"1000\n", 1},
        {"1000\n,\n0000\n0000\n,\n0000\n", 3},
        {"1000\n,\n", 1},
        {"1000\n,\n  \n,\n", 1},
        {"0000\n,\n,,\n0000\n", 4},
        {"1000\n,\n0000 // the end\n", 2},
        {"1000\n&\n0000\n,\n0000\n", 2},  // the longer section
        {"1000\n,\n0000\n&\n0000\n", 2},
    };
    for (const auto& [text, measures] : cases) {
        EXPECT_EQ(read_note_data(chart("dance-single", text)).measures, measures) << text;
    }
}

TEST(NoteDataReader, MillionRowMeasureIsExact) {
    const int rows = 1'000'000;
    std::string data;
    // Four cells and a line break make five bytes a row.
    data.reserve(rows * 5);
    for (int r = 0; r < rows; ++r) data += (r == rows - 1 || r == 250'000) ? "0001\n" : "0000\n";
    const NoteData read = read_note_data(chart("dance-single", data));
    // Row r lies at 4r/1000000: row 250000 is beat 1 exactly, and the last row is 3999996/1000000,
    // reduced to 999999/250000.
    EXPECT_EQ(note_texts(read.notes), (std::vector<std::string>{"1 c3 1", "999999/250000 c3 1"}));
}

TEST(NoteDataReader, ManyMeasuresGiveLargeExactBeats) {
    std::string data;
    // Each pass closes a measure, so the three rows added afterwards are in measure 100000. The
    // note in the last of them is at 400000 + 8/3 = 1200008/3.
    for (int m = 0; m < 100'000; ++m) data += "0000\n,\n";
    data += "000\n000\n001\n";
    const NoteData read = read_note_data(chart("dance-single", data));
    EXPECT_EQ(note_texts(read.notes), (std::vector<std::string>{"1200008/3 c2 1"}));
}

// Rows wider than the column count: the extra cells are left out, as
// engines that play the format do, and one warning says where and how many.
TEST(NoteDataReader, NotesBeyondTheColumnsAreLeftOutWithOneWarning) {
    struct Case {
        std::string steps_type, note_data;
        std::vector<std::string> notes;
        std::string warning;  // empty: none
    } cases[] = {
        {"dance-single",
         "00001000\n",
         {},
         "song.sm:20: 1 note lies beyond the 4 columns of the steps type "
         "\"dance-single\" and is left out (the first on this line)"},
        {"dance-single",
         "1000\n0000\n0100 // 0001\n00100001\n,\n0000M\n&\n000000002\n",
         {"0 c0 1", "2 c1 1", "3 c2 1"},
         "song.sm:23: 3 notes lie beyond the 4 columns of the steps type \"dance-single\" and are left out (the "
         "first on this line)"},
        {"qel-single", "100\n0001\n", {"0 c0 1"}, "song.sm:21: 1 note lies beyond the 3 columns"},
        // Extra cells without notes, keysounds and text after the row: no warning.
        {"dance-single", "1000[12]\n00000000\n0000m5n\n0001 // 1111\n", {"0 c0 1", "3 c3 1"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const NoteData data =
            read_note_data(chart(c.steps_type, c.note_data), [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_EQ(note_texts(data.notes), c.notes) << c.note_data;
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << c.note_data;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.note_data;
            // Only the start is compared, so a case may give a shortened warning, as the one for
            // "qel-single" does.
            EXPECT_EQ(warnings[0].substr(0, c.warning.size()), c.warning);
        }
    }
}

}  // namespace
}  // namespace qel::simfile
