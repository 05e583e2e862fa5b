/*
 * Checks how notes are laid out as text: measures, rows, sections for two players, and the tails
 * of holds. build_note_data gets notes written as short strings, and its result is compared as
 * exact text, as row counts per measure, or by the warning or error it gives. One test starts from
 * text instead and goes through the reader and back. Odd notes fall in two groups: some are
 * written in a simpler form with one warning, others are refused with a SimfileError.
 */
#include "TestNotes.h"

#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/SimfileError.h"

#include <gtest/gtest.h>

namespace qel::simfile {
namespace {

using test::notes;

// Collects warnings instead of printing them.
struct Warnings {
    std::vector<std::string> messages;
    // The sink holds a pointer to this object, which has to outlive it and stay in place.
    WarningSink sink() {
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

// Splits one player's section at its "," lines and gives every row its line break back, which
// rows_of counts. The text must end with a line break. Starting with one measure makes the result
// one longer than the number of commas.
std::vector<std::string> split_measures(const std::string& section) {
    std::vector<std::string> measures(1);
    std::size_t pos = 0;
    while (pos < section.size()) {
        const std::size_t end = section.find('\n', pos);
        const std::string line = section.substr(pos, end - pos);
        pos = end + 1;
        if (line == ",") {
            measures.emplace_back();
        } else {
            measures.back() += line + "\n";
        }
    }
    return measures;
}

std::size_t rows_of(const std::string& measure) {
    return static_cast<std::size_t>(std::count(measure.begin(), measure.end(), '\n'));
}

struct RowCountCase {
    std::vector<std::string> beats;  // taps in column 0
    std::vector<std::size_t> rows;  // per measure
};

TEST(NoteDataWriter, SmallestRowCountPerMeasure) {
    // The row count is the least common multiple of the denominators of beat / 4 within the
    // measure, raised to its next multiple that is at least 4. For 1/3 and 1/4 the fractions are
    // 1/12 and 1/16, so 48 rows; 16/3 is 1/3 of the way into measure 1, and 3 rows become 6.
    const RowCountCase cases[] = {
        {{"0"}, {4}},
        {{"1/2"}, {8}},
        {{"1/3"}, {12}},
        {{"1/4"}, {16}},
        {{"1/6"}, {24}},
        {{"1/8"}, {32}},
        {{"1/12"}, {48}},
        {{"1/16"}, {64}},
        {{"1/24"}, {96}},
        {{"1/48"}, {192}},
        {{"1/3", "1/4"}, {48}},
        {{"1/5"}, {20}},
        {{"1/7", "2/3"}, {84}},
        {{"4/5"}, {5}},  // 4/5 beat = row 1 of 5
        {{"9"}, {4, 4, 4}},  // measures 0..2, the first two empty
        {{"1/2", "17/3"}, {8, 12}},
        {{"3", "16/3"}, {4, 6}},  // 4/3 beat into measure 1 = row 1 of 3, at least 4 rows
        {{"2"}, {4}},  // row 1 of 2: still 4 rows, as an empty measure
        {{"2/3"}, {6}},
        {{"4/3", "8/3"}, {6}},
        {{"2/3", "1"}, {12}},
        {{"8/7"}, {7}},
        {{"1/1000"}, {4000}},
    };
    for (const auto& c : cases) {
        std::vector<chart::ChartNote> in;
        for (const auto& b : c.beats) in.push_back(test::note(b + " c0 1"));
        const std::vector<std::string> measures = split_measures(build_note_data(in, 4));
        std::vector<std::size_t> rows;
        for (const auto& m : measures) rows.push_back(rows_of(m));
        EXPECT_EQ(rows, c.rows) << c.beats.front();
    }
}

// Whatever row count the reader accepts, the writer can write back: here one
// that shares no factor with 4, far above any usual count.
TEST(NoteDataWriter, WritesBackAnyMeasureTheReaderReads) {
    constexpr std::size_t rows = 250'007;
    std::string text;
    // A note in row 1 forces the writer to use all 250007 rows, as 1/250007 of a measure can't be
    // reduced. The last row checks the far end.
    for (std::size_t r = 0; r < rows; ++r) text += r == 1 || r == rows - 1 ? "01\n" : "00\n";
    SmChart chart;
    chart.steps_type = "qel-double";
    chart.note_data = text;
    const NoteData read = read_note_data(chart);
    ASSERT_EQ(read.notes.size(), 2u);
    EXPECT_EQ(read.notes[0].beat, chart::Rational(4, rows));
    EXPECT_EQ(build_note_data(read.notes, read.columns), text);
}

TEST(NoteDataWriter, ChartWithoutColumns) {
    EXPECT_EQ(build_note_data({}, 0), "");  // nothing to write: an empty chart
    try {
        build_note_data(notes({"1 c0 1"}), 0);
        ADD_FAILURE() << "no error";
    } catch (const SimfileError& e) {
        EXPECT_EQ(e.reason(), "the tap at beat 1 column 0 lies outside the chart, which has no columns");
    }
}

TEST(NoteDataWriter, ExactLayout) {
    Warnings w;
    EXPECT_EQ(build_note_data({}, 4, w.sink()), "0000\n0000\n0000\n0000\n");
    EXPECT_EQ(build_note_data({}, 1, w.sink()), "0\n0\n0\n0\n");
    // Beats 1/2 and 3/2 need eight rows in the first measure, so beat 1 falls on row 2; the second
    // measure has notes on whole beats only and stays at four.
    EXPECT_EQ(build_note_data(notes({"0 c0 1", "1/2 c1 2", "1 c1 3", "3/2 c2 M", "5 c3 4", "6 c3 3"}), 4, w.sink()),
              "1000\n0200\n0300\n00M0\n0000\n0000\n0000\n0000\n,\n0000\n0004\n0003\n0000\n");
    EXPECT_TRUE(w.messages.empty());
}

TEST(NoteDataWriter, SecondPlayerAfterAmpersand) {
    // Each section is only as long as its own notes need: the first player gets one measure, the
    // second two.
    EXPECT_EQ(build_note_data(notes({"0 c0 1", "0 c1 1 p1", "4 c2 1 p1"}), 4),
              "1000\n0000\n0000\n0000\n&\n0100\n0000\n0000\n0000\n,\n0010\n0000\n0000\n0000\n");
    // Only the second player: the first section is still written.
    EXPECT_EQ(build_note_data(notes({"1 c3 1 p1"}), 4), "0000\n0000\n0000\n0000\n&\n0000\n0001\n0000\n0000\n");
}

// The number after "->" is a beat of the chart, not a length: "3 c1 2 ->4" starts on the last row
// of measure 0 and puts its '3' on the first row of measure 1, a measure that exists only for the
// tail.
TEST(NoteDataWriter, HeadWithTailBeatWritesItsTailOnce) {
    Warnings w;
    // Tail from tail_beat; no Tail note given.
    EXPECT_EQ(build_note_data(notes({"0 c0 2 ->1"}), 2, w.sink()), "20\n30\n00\n00\n");
    // A Tail note already on that cell: written once, no warning.
    EXPECT_EQ(build_note_data(notes({"0 c0 4 ->1", "1 c0 3"}), 2, w.sink()), "40\n30\n00\n00\n");
    // Tail in a later measure.
    EXPECT_EQ(build_note_data(notes({"3 c1 2 ->4"}), 2, w.sink()), "00\n00\n00\n02\n,\n03\n00\n00\n00\n");
    EXPECT_TRUE(w.messages.empty());
}

struct FallbackCase {
    const char* name;
    std::vector<std::string> in;
    std::string out;
    std::string warning;  // part of the one warning expected
};

// These inputs are still written, each with exactly one warning. A hold or roll that ends where it
// starts becomes a tap, and notes alike in beat, column, kind and player are merged. Two Tail
// notes on one cell do warn, unlike the tail beat with its matching Tail note above.
TEST(NoteDataWriter, FallbacksWarn) {
    const FallbackCase cases[] = {
        {"zero_length_by_tail_beat", {"1 c1 2 ->1"}, "00\n01\n00\n00\n", "beat 1 column 1"},
        {"zero_length_by_tail_note", {"1 c1 2", "1 c1 3"}, "00\n01\n00\n00\n", "zero length"},
        {"zero_length_roll", {"1 c0 4 ->1", "1 c0 3"}, "00\n10\n00\n00\n", "tap"},
        {"identical_taps", {"1/2 c0 1", "1/2 c0 1"}, "00\n10\n00\n00\n00\n00\n00\n00\n", "written once"},
        {"identical_tails", {"0 c0 2", "1 c0 3", "1 c0 3"}, "20\n30\n00\n00\n", "2 identical"},
        {"identical_second_player", {"0 c1 M p1", "0 c1 M p1"}, "00\n00\n00\n00\n&\n0M\n00\n00\n00\n", "second player"},
    };
    for (const auto& c : cases) {
        Warnings w;
        EXPECT_EQ(build_note_data(notes(c.in), 2, w.sink()), c.out) << c.name;
        ASSERT_EQ(w.messages.size(), 1u) << c.name;
        EXPECT_NE(w.messages[0].find(c.warning), std::string::npos) << c.name << ": " << w.messages[0];
    }
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> in;
    int columns;
    std::string reason;  // part of the reason expected
};

// A cell holds one character, so notes that would need two are refused instead of one being
// chosen: a hold ending on the beat where the next one starts would need '3' and '2' at once.
TEST(NoteDataWriter, NotesThatCannotBeWrittenAreErrors) {
    // A row of 4 columns takes 5 bytes with its line break, so 64 MiB (67108864 bytes) holds
    // 13421772 rows. grid_too_fine would need 4 * 20000003. The coprime grids would each fit
    // alone, but together they need 4 * 997 * 991 * 983 rows. Beat 190000000 lies in measure
    // 47500000, counted from 0, hence 47500001 measures.
    const ErrorCase cases[] = {
        {"before_beat_0", {"-1/2 c0 1"}, 4, "beat -1/2 column 0 lies before beat 0"},
        {"column_too_large", {"1 c4 1"}, 4, "beat 1 column 4 lies outside the chart's 4 columns"},
        {"negative_column", {"1 c-1 1"}, 4, "column -1"},
        {"third_player", {"1 c0 1 p2"}, 4, "player 2"},
        {"tap_on_tail", {"0 c2 2", "1 c2 3", "1 c2 1"}, 4, "beat 1 column 2"},
        {"tap_on_tail_from_tail_beat", {"0 c2 2 ->1", "1 c2 1"}, 4, "share one cell"},
        {"mine_on_head", {"1 c0 M", "1 c0 2", "2 c0 3"}, 4, "'M' and '2'"},
        {"two_kinds_of_head", {"1 c0 2 ->2", "1 c0 4 ->2"}, 4, "beat 1 column 0"},
        {"same_tail_from_two_heads", {"0 c0 2 ->2", "1 c0 2 ->2"}, 4, "overlapping holds"},
        {"hold_inside_hold", {"0 c1 2 ->4", "2 c1 2 ->3"}, 4, "starts inside the hold from beat 0 to 4"},
        {"hold_ends_where_next_starts", {"0 c3 2 ->2", "2 c3 2 ->3"}, 4, "where another hold starts"},
        {"tail_before_head", {"2 c0 2 ->1"}, 4, "ends at beat 1, before it starts"},
        {"negative_columns", {}, -1, "cannot have -1 columns"},
        // Note data is capped at 64 MiB, checked before it is laid out.
        {"grid_too_fine", {"1/20000003 c0 1"}, 4, "needs more than 13421772 rows in its measure"},
        {"coprime_grids", {"1/997 c0 1", "1/991 c1 1", "1/983 c2 1"}, 4, "would need more than 13421772 rows"},
        {"too_far", {"190000000 c0 1"}, 4, "more than 64 MiB (47500001 measures of 4 columns)"},
        {"too_many_columns", {}, 250'000'000, "more than 64 MiB (1 measure of 250000000 columns)"},
        {"second_player_too_far", {"0 c0 1", "100000000 c0 1 p1"}, 4, "more than 64 MiB (25000001 measures"},
        {"far_beyond_64_bits", {"100000000000000000000000000000 c0 1"}, 4, "too far"},
        {"tail_too_far", {"0 c0 2 ->100000000000000000000000000000"}, 4, "the tail of the hold head at beat 0"},
    };
    for (const auto& c : cases) {
        try {
            build_note_data(notes(c.in), c.columns);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const SimfileError& e) {
            // The notes come from no file, so the error names "note data" as its source and 0 as
            // its line.
            EXPECT_EQ(e.source(), "note data") << c.name;
            EXPECT_EQ(e.line(), 0) << c.name;
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.name << ": " << e.reason();
        }
    }
}

}  // namespace
}  // namespace qel::simfile
