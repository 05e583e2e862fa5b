// qel-edits diff: an edit's chart on the demo service compared with a file,
// printed as qel-convert diff prints it, with diff(1)'s exit statuses.
#include "QelEditsTest.h"
#include "transfer/ChartImport.h"

#include <fstream>

namespace qel::edits::test {
namespace {

using demo::RequestKind;
using nlohmann::ordered_json;

const std::string two_charts = QEL_FIXTURE_DIR "/two-charts.sm";

class DiffTest : public QelEditsTest {
protected:
    void SetUp() override {
        QelEditsTest::SetUp();
        std::ofstream(edit_json) << demo().stored_chart_data(300001)->dump();
    }

    const TempFolder folder;
    const fs::path edit_json = folder / "edit.json";
};

TEST_F(DiffTest, TheEditsChartAgainstAFileSameDifferingAndTrouble) {
    // The edit's own chart data: the same, by its id or its display ID.
    for (const char* id : {"300001", "700001"}) {
        const ProcessEnd done = run({"diff", id, edit_json.string()}, folder);
        EXPECT_EQ(done.exit_status, 0) << done.err;
        EXPECT_TRUE(done.out.starts_with("The charts are the same: ")) << done.out;
        EXPECT_TRUE(done.out.ends_with("; timing not compared\n")) << done.out;
    }

    // Another chart: one summary line, then a line per measure that differs.
    const std::int64_t edit_notes = transfer::chart_data_notes(demo().stored_chart_data(300001)->dump());
    ProcessEnd done = run({"diff", "700001", two_charts, "--chart", "2"}, folder);
    EXPECT_EQ(done.exit_status, 1) << done.err;
    EXPECT_TRUE(done.out.starts_with("A: " + std::to_string(edit_notes) + " notes, B: 4 notes; ")) << done.out;
    EXPECT_NE(done.out.find("\nmeasure 0: "), std::string::npos) << done.out;
    EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 0u) << "a diff changes nothing";
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);

    done = run({"diff", "700001", two_charts, "--chart", "2", "--json"}, folder);
    EXPECT_EQ(done.exit_status, 1) << done.err;
    const ordered_json diff = ordered_json::parse(done.out);
    EXPECT_EQ(diff.at("measures").front(), 0) << diff;
    EXPECT_FALSE(diff.at("only_in_b").empty()) << diff;
    EXPECT_TRUE(diff.at("timing_differs").is_null()) << "chart data has no timing";

    // Trouble: a file that cannot be read (before signing in), an edit not there.
    demo().clear_requests();
    done = run({"diff", "700001", (folder / "nowhere.sm").string()}, folder);
    EXPECT_EQ(done.exit_status, 2);
    EXPECT_NE(done.err.find("nowhere.sm"), std::string::npos) << done.err;
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 0u);
    done = run({"diff", "123", edit_json.string()}, folder);
    EXPECT_EQ(done.exit_status, 2) << done.out;
    EXPECT_TRUE(done.out.empty()) << done.out;
}

}  // namespace
}  // namespace qel::edits::test
