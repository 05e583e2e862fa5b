// The breakdown at every level from stream rows per measure, each case
// written out by hand.

#include "figures/StreamBreakdown.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qel::figures {
namespace {

// Stream rows per measure as stretches: {rows, measures} each.
std::vector<int> stretches(std::initializer_list<std::pair<int, int>> parts) {
    std::vector<int> rows;
    for (const auto& [per_measure, count] : parts)
        rows.insert(rows.end(), static_cast<std::size_t>(count), per_measure);
    return rows;
}

struct BreakdownCase {
    const char* name;
    std::vector<int> rows_per_measure;
    StreamBreakdown expected;
};

void PrintTo(const BreakdownCase& c, std::ostream* out) { *out << c.name; }

class StreamBreakdownTest : public testing::TestWithParam<BreakdownCase> {};

TEST_P(StreamBreakdownTest, EveryLevelAsAuthorsWriteIt) {
    const BreakdownCase& c = GetParam();
    const StreamBreakdown b = stream_breakdown(c.rows_per_measure);
    EXPECT_EQ(b.detailed, c.expected.detailed);
    EXPECT_EQ(b.condensed, c.expected.condensed);
    EXPECT_EQ(b.folded, c.expected.folded);
    EXPECT_EQ(b.total, c.expected.total);
    EXPECT_EQ(b.total_stream, c.expected.total_stream);
    EXPECT_EQ(b.density, c.expected.density);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StreamBreakdownTest,
    testing::Values(
        // Four measures before the first run (a break, in the total stream),
        // breaks of 2, 32 and 8, a 1-measure gap, one measure after the last
        // run (not a break). Non-stream measures hold up to 15 rows.
        BreakdownCase{
            "authors_example",
            stretches(
                {{0, 4}, {16, 20}, {15, 2}, {16, 30}, {8, 1}, {16, 10}, {0, 32}, {16, 16}, {4, 8}, {16, 4}, {0, 1}}),
            {"20 (2) 30-10 (32) 16 (8) 4", "20-30-10 | 16/4", "20-41* | 16/4", "80 Total", "80/126 (63.5%)",
             "20 (2) 30 10 (32) 16 (8) 4"}},
        // The edges of each break class: 4 and 5, 31 and 32.
        BreakdownCase{"break_classes",
                      stretches({{16, 1}, {0, 4}, {16, 1}, {0, 5}, {16, 1}, {0, 31}, {16, 1}, {0, 32}, {16, 1}}),
                      {"1 (4) 1 (5) 1 (31) 1 (32) 1", "1-1/1/1 | 1", "1-1/1/1 | 1", "5 Total", "5/77 (6.5%)",
                       "1 (4) 1 (5) 1 (31) 1 (32) 1"}},
        // Chains of runs joined by single measures fold into one each, a
        // break of 2-4 between the chains; a one-measure break writes nothing
        // among the density marks.
        BreakdownCase{"folding_chains",
                      stretches({{16, 2}, {15, 1}, {16, 3}, {0, 1}, {16, 1}, {0, 3}, {16, 2}, {0, 1}, {16, 1}}),
                      {"2-3-1 (3) 2-1", "2-3-1-2-1", "8*-4*", "9 Total", "9/12 (75.0%)", "2 3 1 (3) 2 1"}},
        // Density marks: leading measures skipped (a break in the total
        // stream all the same), 32nds, 24ths, 20ths and 16ths grouped by
        // class, a final break not written.
        BreakdownCase{"density_marks",
                      stretches({{10, 1}, {16, 4}, {0, 2}, {20, 3}, {32, 2}, {24, 5}, {0, 3}}),
                      {"4 (2) 10", "4-10", "4-10", "14 Total", "14/19 (73.7%)", "4 (2) ~3~ =2= \\5\\"}},
        BreakdownCase{"density_classes_at_their_edges",
                      stretches({{0, 2},
                                 {33, 1},
                                 {32, 1},
                                 {0, 1},
                                 {32, 1},
                                 {24, 1},
                                 {23, 1},
                                 {20, 1},
                                 {19, 1},
                                 {16, 1},
                                 {15, 2},
                                 {40, 1}}),
                      {"2-6 (2) 1", "2-6-1", "9*-1", "9 Total", "9/13 (69.2%)", "=2= =1= \\1\\ ~2~ 2 (2) =1="}},
        BreakdownCase{
            "stream_from_first_to_last_measure", stretches({{16, 2}}), {"2", "2", "2", "2 Total", "2/2 (100.0%)", "2"}},
        BreakdownCase{"no_stream",
                      stretches({{15, 3}, {0, 2}}),
                      {"No Streams!", "No Streams!", "No Streams!", "No Streams!", "None (0.0%)", "No Streams!"}},
        BreakdownCase{"no_measures",
                      {},
                      {"No Streams!", "No Streams!", "No Streams!", "No Streams!", "None (0.0%)", "No Streams!"}}),
    [](const testing::TestParamInfo<BreakdownCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel::figures
