// Every dance-single and dance-double chart of the corpus of real files is
// placed: one token per row of steps, a part on exactly the stepped columns,
// each part at most once, a toe only beside its heel within bracket reach.

#include "PadLayout.h"
#include "StepRows.h"
#include "footplacement/FootPlacement.h"

#include "chart-input/ChartSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace qel::footplacement {
namespace {

namespace fs = std::filesystem;

// Which column holds each part of a token, -1 for none; false when a part
// is given twice.
bool parts_of(const std::string& token, std::array<int, 4>& columns) {
    // The slots follow the order of "LlRr": the left foot's two parts at 0 and 1, the right foot's
    // at 2 and 3. The token "Ll.R" gives {0, 1, -1, 3}.
    columns = {-1, -1, -1, -1};
    const std::string parts = "LlRr";
    for (int c = 0; c < static_cast<int>(token.size()); ++c) {
        const auto part = parts.find(token[static_cast<std::size_t>(c)]);
        if (part == std::string::npos) continue;
        if (columns[part] >= 0) return false;
        columns[part] = c;
    }
    return true;
}

void check_rows(const PlayerPlacement& placement, const std::vector<StepRow>& rows, const PadLayout& layout) {
    // The loop indexes both lists with the same i, so unequal lengths must end the check here. A
    // failed ASSERT leaves only this function; the calling test goes on to the next chart.
    ASSERT_EQ(placement.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& token = placement.rows[i].feet;
        SCOPED_TRACE("row " + std::to_string(i) + " " + token);
        ASSERT_EQ(placement.rows[i].beat, rows[i].beat);
        ASSERT_EQ(static_cast<int>(token.size()), layout.columns());
        for (int c = 0; c < layout.columns(); ++c) {
            // Bit c of stepped stands for column c: 0b1001 needs parts on columns 0 and 3 and dots
            // elsewhere. A row of five arrows would fail here, as four parts cannot cover it.
            ASSERT_EQ(token[static_cast<std::size_t>(c)] != '.', ((rows[i].stepped >> c) & 1U) != 0);
        }
        std::array<int, 4> at{};
        ASSERT_TRUE(parts_of(token, at));
        // A row flagged as impossible is excused from the reach check only; its columns and its
        // parts are still checked.
        const bool impossible = std::find(placement.impossible_beats.begin(), placement.impossible_beats.end(),
                                          rows[i].beat) != placement.impossible_beats.end();
        // 0 and 2 are the heel slots of the two feet, and the toe is the slot after each.
        for (const int foot : {0, 2}) {
            if (at[static_cast<std::size_t>(foot + 1)] < 0 || at[static_cast<std::size_t>(foot)] < 0) continue;
            EXPECT_TRUE(impossible || layout.within_bracket_reach(at[static_cast<std::size_t>(foot)],
                                                                  at[static_cast<std::size_t>(foot + 1)]));
        }
    }
}

TEST(CorpusPlacement, EveryDanceChartOfTheCorpusIsPlacedRowByRow) {
    std::size_t charts = 0;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR)) {
        if (entry.path().extension() != ".sm") continue;
        // Charts are numbered from 1, and the file's count is not known beforehand: the loop runs
        // until the reader reports no such chart, with 100 as the upper bound.
        for (int number = 1; number <= 100; ++number) {
            tools::ChartSource source;
            try {
                source = tools::read_chart_source(entry.path().string(), number, [](auto&&) {});
            } catch (const std::exception& error) {
                // The end of a file's charts is recognised by the error's wording. If that text
                // changes, the loop tries every number up to 100 instead of stopping.
                if (std::string(error.what()).find("no chart") != std::string::npos) break;
                continue;  // a chart the reader cannot read
            }
            const bool single = source.steps_type == "dance-single";
            if (!source.timing || (!single && source.steps_type != "dance-double")) continue;
            SCOPED_TRACE(entry.path().filename().string() + " chart " + std::to_string(number));
            const PadLayout& layout = single ? PadLayout::single() : PadLayout::double_pad();
            const ChartPlacement placement = place_feet({source.notes, source.steps_type, *source.timing});
            ASSERT_EQ(placement.players.size(), 1U);
            check_rows(placement.players.front(), step_rows(source.notes, {-1, 0, layout.columns()}, *source.timing),
                       layout);
            ++charts;
        }
    }
    // Unreadable and other charts are skipped silently, so without this minimum an empty or wrong
    // corpus folder would pass with nothing checked.
    EXPECT_GE(charts, 50U) << "dance charts of the corpus placed";
}

}  // namespace
}  // namespace qel::footplacement
