// qel-edits import made safe: the summary, the question on a terminal, the
// steps it replaces saved first, --dry-run, the notes it leaves out and the
// charts it refuses without --force, against the demo service over TLS.
#include "QelEditsTest.h"
#include "ZipReader.h"
#include "transfer/ChartImport.h"

#include <fstream>

namespace qel::edits::test {
namespace {

using demo::RequestKind;
using nlohmann::ordered_json;

const std::string two_charts = QEL_FIXTURE_DIR "/two-charts.sm";

// A simfile of one chart of `steps_type` with `rows` (one measure) as its notes.
fs::path write_simfile(const fs::path& folder, const std::string& name, const std::string& steps_type,
                       const std::string& rows) {
    const fs::path path = folder / name;
    std::ofstream(path) << "#TITLE:Fixture;\n#BPMS:0.000=120.000;\n#NOTES:\n     " << steps_type
                        << ":\n     :\n     Challenge:\n     12:\n     0,0,0,0,0:\n"
                        << rows << "\n;\n";
    return path;
}

// The archives saved in `folder` (none when it does not exist).
std::vector<fs::path> archives_in(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

class ImportTest : public QelEditsTest {
protected:
    // Each test leaves the edits' chart data as it found it.
    void SetUp() override {
        QelEditsTest::SetUp();
        for (std::int64_t id : {300001, 300002}) kept_[id] = *demo().stored_chart_data(id);
    }
    void TearDown() override {
        for (const auto& [id, chart_data] : kept_) demo().set_chart_data(id, chart_data);
    }

    std::map<std::int64_t, ordered_json> kept_;
    const TempFolder folder;
};

// On a terminal the question comes after the summary: only "y" or "yes"
// sends, and only then are the replaced steps saved.
TEST_F(ImportTest, OnATerminalOnlyAYesSends) {
    const struct {
        const char* answer;
        bool sent;
    } cases[] = {{"n", false}, {"", false}, {"maybe", false}, {"y", true}, {"YES", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        demo().clear_requests();
        demo().set_chart_data(300001, kept_[300001]);
        const fs::path history = folder / c.answer / "history";
        ProcessLaunch launch = program(
            {"--service", demo().root(), "--ca-file", demo().ca_file().string(), "--account", DemoService::demo_account,
             "import", "300001", two_charts, "--chart", "2", "--backup", (folder / c.answer).string()},
            folder);
        launch.on_terminal = true;
        ChildProcess process(launch);
        ASSERT_TRUE(process.wait_for_out("Password: "));
        process.type(std::string(DemoService::demo_password) + "\n");
        ASSERT_TRUE(process.wait_for_out("Replace the steps of Generated Song 1 - Edit 1 with chart 2 of " +
                                         two_charts + "? [y/N] "))
            << process.out_so_far();
        EXPECT_EQ(demo().count_requests(RequestKind::media), 0u) << "nothing is saved before the answer";
        process.type(std::string(c.answer) + "\n");
        const ProcessEnd done = process.wait();
        EXPECT_NE(done.out.find("Replaces: Generated Song 1 - Edit 1 (Single, meter 1), "), std::string::npos)
            << done.out;
        EXPECT_EQ(demo().count_requests(RequestKind::edit_update), c.sent ? 1u : 0u);
        EXPECT_EQ(archives_in(history).size(), c.sent ? 1u : 0u);
        EXPECT_EQ(done.exit_status, c.sent ? 0 : 1) << done.out;
        EXPECT_NE(done.out.find(c.sent ? "Successfully imported chart." : "qel-edits: nothing was imported"),
                  std::string::npos)
            << done.out;
    }
}

// Without a terminal nothing is asked (scripts go on); the steps replaced are
// saved first, in the backup's history or the state folder, as an archive
// that gives back the edit's chart data and that import takes again.
TEST_F(ImportTest, WithoutATerminalItSendsAfterSavingTheStepsItReplaces) {
    const fs::path backup = folder / "backup";
    ProcessEnd done = run({"import", "300001", two_charts, "--chart", "2", "--backup", backup.string()}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const std::vector<fs::path> saved = archives_in(backup / "history");
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = saved[0].filename().string();
    EXPECT_TRUE(name.starts_with("Generated Song 1 - Edit 1 20") && name.ends_with("Z.zip")) << name;
    const std::string notes_before = std::to_string(transfer::chart_data_notes(kept_[300001].dump()));
    EXPECT_TRUE(done.out.starts_with("Replaces: Generated Song 1 - Edit 1 (Single, meter 1), " + notes_before +
                                     " notes\n"
                                     "With:     chart 2 of " +
                                     two_charts +
                                     " (dance-single, Hard, meter 9), 4 notes\n"
                                     "Compared (A: the edit's steps now, B: the chart sent):\n"
                                     "A: " +
                                     notes_before + " notes, B: 4 notes; "))
        << done.out;
    EXPECT_TRUE(done.out.ends_with("\nThe steps replaced are saved in " + saved[0].string() +
                                   ".\n"
                                   "Successfully imported chart.\n"))
        << done.out;
    EXPECT_EQ(test_support::read_zip(saved[0]).size(), 3u);
    EXPECT_EQ(ordered_json::parse(transfer::read_chart_to_import(saved[0], 1, {}).chart_data), kept_[300001]);

    // The archive put back, the state folder taking the steps it replaces.
    const fs::path state = folder / "state";
    ProcessLaunch back = launch({"import", "300001", saved[0].string()}, folder);
    for (std::string& entry : back.environment)
        if (entry.starts_with("XDG_STATE_HOME=")) entry = "XDG_STATE_HOME=" + state.string();
    done = run_process(back);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_NE(done.out.find("\nA: 4 notes, B: " + notes_before + " notes; "), std::string::npos) << done.out;
    EXPECT_EQ(*demo().stored_chart_data(300001), kept_[300001]);

    // The same steps again: the comparison says so.
    done = run({"import", "300001", saved[0].string(), "--dry-run"}, folder);
    EXPECT_NE(done.out.find("\nThe charts are the same: " + notes_before + " notes; timing not compared\n"),
              std::string::npos)
        << done.out;
    EXPECT_EQ(archives_in(state / "qel-edits").size(), 1u);
}

TEST_F(ImportTest, ADryRunShowsTheSummaryAndWarningsAndSendsNothing) {
    const fs::path rolls = write_simfile(folder, "rolls.sm", "dance-single", "4400\n33L0\n0000\n0001");
    const ProcessEnd done = run({"import", "700001", rolls.string(), "--dry-run"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_NE(
        done.out.find("With:     chart 1 of " + rolls.string() + " (dance-single, Challenge, meter 12), 1 note\n"),
        std::string::npos)
        << done.out;
    EXPECT_TRUE(done.out.ends_with("Dry run: nothing was sent.\n")) << done.out;
    EXPECT_EQ(done.err,
              "qel-edits: warning: 2 rolls and 1 lift are left out: the service's chart data has no rolls or lifts\n");
    EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 0u);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u) << "nothing is saved either";
    EXPECT_EQ(*demo().stored_chart_data(300001), kept_[300001]);
}

// The errors and warnings of the chart's checks, each on a line of its own,
// and the chart is sent all the same; the checks' notes are not written.
TEST_F(ImportTest, TheChecksErrorsAndWarningsGoToStderrAndTheChartIsSent) {
    // A tap inside a hold, a tail without a head, a lift (left out).
    const fs::path faults = write_simfile(folder, "faults.sm", "dance-single", "2000\n1000\n3003\n00L0");
    const ProcessEnd done =
        run({"import", "300001", faults.string(), "--backup", (folder.path() / "saved").string()}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    // Then the backup's own lines, as for any import.
    const std::string checks =
        "qel-edits: warning: 1 lift is left out: the service's chart data has no lifts\n"
        "qel-edits: " +
        faults.string() +
        ": error note-in-hold measure 0 beat 1 (line 10): a tap on column 0 while its hold "
        "from measure 0 beat 0 is active\n"
        "qel-edits: " +
        faults.string() +
        ": warning lone-tail measure 0 beat 2 (line 11): a tail on column 3 has no hold or "
        "roll head before it\n";
    EXPECT_TRUE(done.err.starts_with(checks)) << done.err;
    EXPECT_EQ(done.err.find("note service-drops"), std::string::npos) << done.err;
    EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 1u);
    EXPECT_EQ(*demo().stored_chart_data(300001), ordered_json::parse(transfer::chart_data_from_simfile(faults, 1, {})));
}

// Each refusal is one line and sends nothing; --force sends the same chart.
TEST_F(ImportTest, ChartsOfOtherColumnsOrWithoutNotesAreSentOnlyWithForce) {
    const struct {
        const char* what;
        const char* edit;
        fs::path file;
        const char* reason;
    } cases[] = {
        {"a single chart into a double edit", "300002", two_charts,
         "qel-edits: the chart has 4 columns but the edit's style Double has 8; --force sends it anyway\n"},
        {"a double chart into a single edit", "300001",
         write_simfile(folder, "double.sm", "dance-double", "10000001\n00000000\n00000000\n00000000"),
         "qel-edits: the chart has 8 columns but the edit's style Single has 4; --force sends it anyway\n"},
        {"five columns into a single edit", "300001",
         write_simfile(folder, "pump.sm", "pump-single", "10000\n00000\n00000\n00000"),
         "qel-edits: the chart has 5 columns but the edit's style Single has 4; --force sends it anyway\n"},
        {"an empty chart", "300001", write_simfile(folder, "empty.sm", "dance-single", "0000\n0000\n0000\n0000"),
         "qel-edits: the chart has no notes; --force sends it anyway\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        demo().clear_requests();
        ProcessEnd done = run({"import", c.edit, c.file.string(), "--backup", folder.path().string()}, folder);
        EXPECT_EQ(done.exit_status, 1);
        EXPECT_TRUE(done.err.ends_with(c.reason)) << done.err;
        EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 0u);

        done = run({"import", c.edit, c.file.string(), "--force", "--backup", folder.path().string()}, folder);
        EXPECT_EQ(done.exit_status, 0) << done.err;
        EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 1u);
        EXPECT_EQ(*demo().stored_chart_data(std::stoll(c.edit)),
                  ordered_json::parse(transfer::chart_data_from_simfile(c.file, 1, {})));
    }
}

}  // namespace
}  // namespace qel::edits::test
