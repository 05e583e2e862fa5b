// qel-edits history and restore: the versions a backup folder keeps listed
// with what changed, and one put back on its edit, verified, with the steps
// it replaces kept as a version of their own, against the demo service.
#include "QelEditsTest.h"
#include "backup/Sha256.h"
#include "transfer/ChartImport.h"

#include <fstream>
#include <sstream>

namespace qel::edits::test {
namespace {

using demo::RequestKind;
using nlohmann::ordered_json;

const std::string two_charts = QEL_FIXTURE_DIR "/two-charts.sm";

ordered_json manifest_of(const fs::path& folder) {
    std::ifstream in(folder / "manifest.json");
    return ordered_json::parse(in);
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Hashes the compact dump, the form the manifest's chart_data_sha256 is compared with.
// ordered_json keeps members in the order they were read, so parsing and dumping again does not
// alter the hash.
std::string chart_data_hash(const ordered_json& chart_data) { return backup::sha256_hex(chart_data.dump()); }

// Works on edit 300001 with two sets of steps: kept_, which the service held when the test began,
// and changed_, chart 2 of the fixture with 4 notes. Tests swap one for the other and tell by
// comparing which of them the service holds.
class RestoreTest : public QelEditsTest {
protected:
    void SetUp() override {
        QelEditsTest::SetUp();
        kept_ = *demo().stored_chart_data(300001);
        changed_ = ordered_json::parse(transfer::chart_data_from_simfile(two_charts, 2, {}));
    }
    // The service outlives the test, so the steps go back even after a failed assertion; the next
    // test reads them as its own kept_.
    void TearDown() override { demo().set_chart_data(300001, kept_); }

    // A backup, edit 300001 changed to chart 2 of two-charts.sm, and a rerun:
    // the archive it had kept in the history. Returns that archive's bytes.
    std::string backup_with_one_change() {
        const ProcessEnd first = run({"backup", backup.string()}, folder);
        EXPECT_EQ(first.exit_status, 0) << first.err;
        // Read before the rerun, which replaces the current archive; afterwards these bytes can be
        // compared with the copy in the history.
        const std::string before = bytes_of(backup / entry_300001().at("file").get<std::string>());
        demo().set_chart_data(300001, changed_);
        const ProcessEnd rerun = run({"backup", backup.string()}, folder);
        EXPECT_EQ(rerun.exit_status, 0) << rerun.err;
        return before;
    }

    ordered_json entry_300001() const {
        const ordered_json manifest = manifest_of(backup);
        for (const ordered_json& entry : manifest.at("edits"))
            if (entry.at("id") == 300001) return entry;
        // ASSERT macros need a void function, so the failure is added by hand and an empty object
        // returned; a caller's at() on it then throws instead of reading a wrong entry.
        ADD_FAILURE() << "edit 300001 not in the manifest";
        return ordered_json::object();
    }

    ordered_json kept_, changed_;
    const TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    const fs::path backup = folder / "backup";
};

// The version a rerun kept is listed with what changed since, restored by its
// number with the service left holding its chart data, and undone the same way.
TEST_F(RestoreTest, AKeptVersionIsListedRestoredVerifiedAndTheRestoreUndone) {
    const std::string before = backup_with_one_change();
    ordered_json entry = entry_300001();
    // Asserted, not expected, because the next line indexes the first element.
    ASSERT_EQ(entry.at("history").size(), 1u) << entry;
    const ordered_json older = entry["history"][0];
    EXPECT_EQ(bytes_of(backup / older.at("file").get<std::string>()), before) << "kept byte for byte";
    EXPECT_EQ(older.at("chart_data_sha256"), chart_data_hash(kept_));

    const std::int64_t notes_before = transfer::chart_data_notes(kept_.dump());
    ProcessEnd done = run({"history", backup.string(), "700001"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.starts_with("Generated Song 1 - Edit 1 (ID 300001, display ID 700001)\n  current    "))
        << done.out;
    // The change is counted from the older version to the current one, and the text has a true
    // minus sign (U+2212), not a hyphen. Were kept_ to have 20 notes, this would look for 4 notes
    // and a change of −16, and the JSON below would give 4 - 20 = -16.
    EXPECT_NE(done.out.find("  4 notes, 1 measure; notes \u2212" + std::to_string(notes_before - 4) + ", "),
              std::string::npos)
        << done.out;
    EXPECT_NE(done.out.find("\n  version 1  " + older.at("saved").get<std::string>() + "  " +
                            std::to_string(notes_before) + " notes, "),
              std::string::npos)
        << done.out;
    EXPECT_TRUE(done.out.ends_with("; the oldest kept\n")) << done.out;

    // Edit 300002 was not changed between the two backups, so it has no older version to compare
    // with.
    done = run({"history", backup.string(), "300002"}, folder);
    EXPECT_TRUE(done.out.ends_with("; the only version kept\n")) << done.out;
    done = run({"history", backup.string(), "123"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(done.err, "qel-edits: " + backup.string() + ": no edit of ID 123 is backed up here\n");

    done = run({"history", backup.string(), "--json"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const ordered_json listed = ordered_json::parse(done.out);
    // One entry for each of the 25 edits the suite seeds, changed or not.
    ASSERT_EQ(listed.at("edits").size(), 25u);
    const ordered_json versions = listed["edits"][0].at("versions");
    // Versions are listed newest first: index 0 is the current archive with its changes since
    // index 1, and index 1 is the oldest, which has nothing before it and so null changes.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].at("changes").at("notes"), 4 - notes_before);
    EXPECT_EQ(versions[0].at("changes").at("measures").front(), 0);
    EXPECT_EQ(versions[1].at("file"), older.at("file"));
    EXPECT_TRUE(versions[1].at("changes").is_null());
    EXPECT_EQ(listed["edits"][1].at("versions").size(), 1u) << "an edit that did not change";

    demo().clear_requests();
    // A dry run must leave the history alone too, or the restore below would find version 1 to be
    // something else.
    done = run({"restore", "300001", backup.string(), "--version", "1", "--dry-run"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.ends_with("Dry run: nothing was sent.\n")) << done.out;
    EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 0u);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);

    done = run({"restore", "300001", backup.string(), "--version", "1"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_NE(
        done.out.find("With:     version 1 of " + backup.string() + " (saved " + older.at("saved").get<std::string>() +
                      ") (qel-single, Edit, meter 1), " + std::to_string(notes_before) + " notes\n"),
        std::string::npos)
        << done.out;
    EXPECT_TRUE(done.out.ends_with("Restored and verified.\n")) << done.out;
    // Checked against the hash in the manifest as well as by the program's own message, so a false
    // "verified" would show.
    EXPECT_EQ(chart_data_hash(*demo().stored_chart_data(300001)), older.at("chart_data_sha256"));
    entry = entry_300001();
    ASSERT_EQ(entry.at("history").size(), 2u) << "the steps replaced are the newest older version";
    // The manifest's history runs oldest first, while version numbers count back from the newest.
    // With two entries, version 1 is index 1, the steps just replaced, and version 2 is index 0,
    // the steps just restored.
    EXPECT_EQ(entry["history"][1].at("chart_data_sha256"), chart_data_hash(changed_));
    EXPECT_NE(done.out.find("The steps replaced are saved in " +
                            (backup / entry["history"][1].at("file").get<std::string>()).string() + ".\n"),
              std::string::npos)
        << done.out;
    // The restore added an archive and a manifest entry to the backup; check must still find the
    // two in agreement.
    done = run({"check", backup.string()}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.out << done.err;

    // Undone: version 1 is now the steps the restore replaced.
    done = run({"restore", "700001", backup.string(), "--version", "1"}, folder);
    // The same number now names other steps: version 1 was kept_ before the first restore and is
    // changed_ after it, so the service ends with changed_.
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(*demo().stored_chart_data(300001), changed_);
}

// Versions that are not there, or not as recorded, are refused before signing in.
TEST_F(RestoreTest, AVersionNotKeptOrNotAsRecordedIsRefused) {
    // Called for the folder it leaves, with one older version of edit 300001; the returned bytes
    // are not needed.
    backup_with_one_change();
    const std::string older = entry_300001()["history"][0].at("file").get<std::string>();
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {"no such version",
         {"restore", "300001", backup.string(), "--version", "2"},
         "qel-edits: " + backup.string() + " keeps 1 older versions of edit 300001, not a version 2; "},
        {"no such edit",
         {"restore", "123", backup.string()},
         "qel-edits: " + backup.string() + ": no edit of ID 123 is backed up here\n"},
        {"changed by hand",
         {"restore", "300001", backup.string(), "--version", "1"},
         "qel-edits: " + (backup / older).string() + " is not as the manifest records it"},
    };
    // One byte added to the archive makes it differ from its manifest record. It is done before
    // the loop, but the first two cases are refused for their own reasons and do not depend on it.
    std::ofstream(backup / older, std::ios::app) << "x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        demo().clear_requests();
        const ProcessEnd done = run(c.arguments, folder);
        EXPECT_EQ(done.exit_status, 1);
        EXPECT_TRUE(done.err.starts_with(c.error)) << done.err;
        // The refusal comes from the backup folder alone, before the service is asked for
        // anything.
        EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 0u);
    }
}

// From an archive: on a terminal only a yes sends; the steps replaced go to
// --backup DIR's history as an import's do.
TEST_F(RestoreTest, AnArchiveIsRestoredOnlyAfterAYesOnATerminal) {
    const fs::path archive = folder / "kept.zip";
    // Exported while the service still holds kept_, so the archive carries those steps.
    ASSERT_EQ(run({"export", "300001", "-o", archive.string()}, folder).exit_status, 0);
    const struct {
        const char* answer;
        bool sent;
    } cases[] = {{"n", false}, {"y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        // Puts the service on steps other than the archive's in each round; without it a restore
        // that sent nothing could not be told from one that did.
        demo().set_chart_data(300001, changed_);
        demo().clear_requests();
        const fs::path saved_in = folder / c.answer;
        // Uses program(), not launch(), because the password is typed at the prompt here and must
        // not come from --password-stdin.
        ProcessLaunch launch =
            program({"--service", demo().root(), "--ca-file", demo().ca_file().string(), "--account",
                     DemoService::demo_account, "restore", "300001", archive.string(), "--backup", saved_in.string()},
                    folder);
        launch.on_terminal = true;
        ChildProcess process(launch);
        // Each prompt is awaited before typing, so the password and the answer go to the question
        // they belong to.
        ASSERT_TRUE(process.wait_for_out("Password: "));
        process.type(std::string(DemoService::demo_password) + "\n");
        ASSERT_TRUE(process.wait_for_out("Replace the steps of Generated Song 1 - Edit 1 with " + archive.string() +
                                         "? [y/N] "))
            << process.out_so_far();
        process.type(std::string(c.answer) + "\n");
        const ProcessEnd done = process.wait();
        EXPECT_EQ(done.exit_status, c.sent ? 0 : 1) << done.out;
        EXPECT_EQ(demo().count_requests(RequestKind::edit_update), c.sent ? 1u : 0u);
        // A refused restore must not even create the history folder; each answer has a folder of
        // its own, so one round cannot hide the other's result.
        EXPECT_EQ(fs::exists(saved_in / "history"), c.sent);
        EXPECT_EQ(*demo().stored_chart_data(300001), c.sent ? kept_ : changed_);
        EXPECT_NE(done.out.find(c.sent ? "Restored and verified." : "qel-edits: nothing was restored"),
                  std::string::npos)
            << done.out;
    }
}

// A service that takes the update but keeps other steps: the restore fails
// and says how they differ.
TEST_F(RestoreTest, ChartDataOnTheServiceOtherThanSentIsAFailure) {
    const fs::path archive = folder / "kept.zip";
    ASSERT_EQ(run({"export", "300001", "-o", archive.string()}, folder).exit_status, 0);
    ordered_json edit;
    // Should the edit not be listed, edit stays null and the at() calls below throw, which fails
    // the test.
    for (const ordered_json& e : demo().edits(DemoService::demo_gamer_id))
        if (e.at("id") == 300001) edit = e;
    // A complete view reply with the edit's real details, so that the chart data is the one thing
    // that can fail the comparison. The songs are keyed by the id as text: song_id 10001 is found
    // under "10001".
    const ordered_json reply = {{"success", true},
                                {"chart", edit},
                                {"song", demo().songs().at(std::to_string(edit.at("song_id").get<std::int64_t>()))},
                                {"chart_data", changed_}};
    demo::Failures failures;
    // The update itself still reaches the service, but the view goes on answering with changed_,
    // whatever was sent.
    failures.canned["/chart/300001/view"] = {200, "application/json", reply.dump()};
    demo().set_failures(failures);
    const ProcessEnd done = run({"restore", "300001", archive.string()}, folder);
    EXPECT_EQ(done.exit_status, 1);
    // One update shows that the failure comes from the check after sending, not from a refusal to
    // send.
    EXPECT_EQ(demo().count_requests(RequestKind::edit_update), 1u);
    const std::string notes = std::to_string(transfer::chart_data_notes(kept_.dump()));
    // A is the archive's steps, with the note count of kept_, and B the canned chart with its 4
    // notes.
    EXPECT_TRUE(
        done.err.starts_with("qel-edits: not verified: the service's chart data differs from what was sent: "
                             "(A: sent, B: the service's) A: " +
                             notes + " notes, B: 4 notes; "))
        << done.err;
    // The success line must be missing as well, since a reader of the standard output alone would
    // otherwise take the restore as done.
    EXPECT_EQ(done.out.find("Restored and verified."), std::string::npos) << done.out;
}

}  // namespace
}  // namespace qel::edits::test
