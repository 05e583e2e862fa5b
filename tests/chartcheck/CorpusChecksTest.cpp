// The checks on every real simfile of the corpus, read as the tools read
// them: each chart is checked without failing, and a clean published chart
// (the longest, a mix of 58 minutes) has no error and no warning, only notes.
#include "chart-input/ChartCheckReport.h"
#include "simfile/SimfileError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qel::chartcheck {
namespace {

namespace fs = std::filesystem;

TEST(CorpusChecks, EveryChartIsCheckedAndTheLongestIsClean) {
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR)) {
        if (entry.path().extension() != ".sm") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        tools::CheckedFile checked;
        try {
            checked = tools::check_chart_file(entry.path().string(), std::nullopt);
        } catch (const simfile::SimfileError& e) {
            // A file whose only chart cannot be read: nothing to check.
            EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
            continue;
        }
        EXPECT_GT(checked.charts, 0);
        for (const Finding& f : checked.findings) {
            EXPECT_FALSE(f.sentence.empty());
            if (f.beat && f.chart > 0) {
                EXPECT_TRUE(f.line) << "a place in a chart's notes has its line";
            }
        }
    }
    EXPECT_GT(files, 0u);
    const tools::CheckedFile longest =
        tools::check_chart_file((fs::path(QEL_CORPUS_DIR) / "30-long-mix-crlf-485-bpms.sm").string(), 1);
    EXPECT_FALSE(tools::any_against(longest.findings));
    ASSERT_FALSE(longest.findings.empty());
    EXPECT_EQ(longest.findings[0].code, "service-drops") << "its rolls, which the service cannot hold";
    for (std::size_t i = 1; i < longest.findings.size(); ++i) {
        EXPECT_EQ(longest.findings[i].code, "unmarked-doublestep") << "the other notes: the foot placement's";
    }
}

}  // namespace
}  // namespace qel::chartcheck
