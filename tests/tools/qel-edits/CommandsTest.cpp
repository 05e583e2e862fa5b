// qel-edits list, export and import, and its command line, against the demo
// service over TLS.
#include "QelEditsTest.h"
#include "ZipReader.h"
#include "service/Credentials.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Uuid.h"
#include "transfer/ChartExport.h"
#include "transfer/ChartImport.h"

#include <fstream>
#include <sstream>

namespace qel::edits::test {
namespace {

using demo::RequestKind;
using nlohmann::ordered_json;

// Runs the qel-edits program in a temporary folder against the demo service and judges it from
// outside: by exit status, the exact text on its output and error streams, the files it leaves,
// and the requests the service counted. A test sets failures in the demo service before a run, so
// that the run meets them. Request counts add up over the runs of a test until clear_requests(),
// so a check on one run alone clears them first. Archives are read back entry by entry instead of
// being trusted from the success message.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The line ends are dropped and a newline at the very end adds no empty line: "a\nb\n" gives two
// lines, and so does "a\nb". Empty text gives none, while an empty line in the middle is kept and
// counted.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CommandsTest : public QelEditsTest {};

TEST_F(CommandsTest, AnExportHoldsWhatTheWindowsExportOfTheEditHolds) {
    const TempFolder folder;
    const ProcessEnd done = run({"export", "300003", "-o", "cli.zip"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, "Successfully exported chart to cli.zip.\n");

    // The window's export of the same edit: its calls and transfer's archive.
    service::HttpsClient client({.service_root = demo().root(), .extra_ca_file = demo().ca_file()});
    service::QelService service(client);
    // The view call below needs both values of this reply, the token and the account's id, so
    // signing in has to come first.
    const ordered_json signed_in =
        service.sign_in(DemoService::demo_account, DemoService::demo_password, service::make_uuid_v4());
    const auto view = service.view_chart(300003, {signed_in["auth_token"], signed_in["account"]["id"]});
    transfer::export_edit(view, folder / "window.zip", {.media = transfer::MediaDownloads{service, {}}});

    const auto entries = test_support::read_zip(folder / "cli.zip");
    const auto expected = test_support::read_zip(folder / "window.zip");
    // The fixed count keeps two archives that are equally empty from passing, and the next line
    // makes expected[i] valid for each i of the loop.
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name);
        // Method 0 is ZIP's number for an entry that is not compressed. It is compared with the
        // number itself, so a change that made both exports compress would still be noticed.
        EXPECT_EQ(entries[i].method, 0u) << "stored";
        EXPECT_EQ(entries[i].flags, expected[i].flags);
        EXPECT_EQ(entries[i].local_size, expected[i].local_size);
        EXPECT_EQ(entries[i].local_crc, expected[i].local_crc);
        // Compared inside EXPECT_TRUE so that a difference does not print whole media files into
        // the test's log.
        EXPECT_TRUE(entries[i].bytes == expected[i].bytes);
    }
    // Two entries are cli.zip and window.zip. The iterator also returns names that begin with a
    // dot, so a leftover .part file would make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(CommandsTest, ACallTheServiceSaysIsBusyInJsonIsTriedAgain) {
    // A 429 or 503 whose body reads as a refusal still means "later".
    demo::Failures failures;
    // The first number is how many calls fail and the second the status they get: with 1, the next
    // call to that path goes through.
    failures.transient["/sign/in"] = {1, 429, std::nullopt, false, true};
    failures.transient["/chart/300003/view"] = {1, 503, std::nullopt, false, true};
    demo().set_failures(failures);
    const TempFolder folder;
    const ProcessEnd done = run({"export", "300003", "-o", "busy.zip"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, "Successfully exported chart to busy.zip.\n");
    // The whole error output is compared, so an extra message fails the test too. Both waits are
    // 0.5 s: the one after the failed sign-in does not lengthen the one for the chart view.
    EXPECT_EQ(lines_of(done.err), (std::vector<std::string>{
                                      "qel-edits: sign-in: the service answered HTTP 429; trying again in 0.5 s",
                                      "qel-edits: chart view: the service answered HTTP 503; trying again in 0.5 s"}));
    // One call answered with 503 and one that succeeded.
    EXPECT_EQ(requests_for("/chart/300003/view"), 2u);
    EXPECT_EQ(test_support::read_zip(folder / "busy.zip").size(), 3u);
}

TEST_F(CommandsTest, AnExportTakesTheWindowsProposedNameAndKeepsAnExistingFileUnlessForced) {
    const TempFolder folder;
    // What an export that was killed left goes with the next export there.
    const fs::path stale = folder.write(".qel-edits-K1lled.part", "part of an archive");
    ProcessEnd done = run({"export", "700003"}, folder);  // the display ID
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, "Successfully exported chart to Edit 3.zip.\n");
    EXPECT_FALSE(fs::exists(stale));
    // Known bytes take the archive's place, so the checks below can tell whether a run touched the
    // file. The unnamed stream closes at the end of this statement, which puts the bytes on disk
    // before the next run starts.
    std::ofstream(folder / "Edit 3.zip", std::ios::trunc) << "mine";

    done = run({"export", "700003"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(done.err, "qel-edits: Edit 3.zip exists; --force replaces it\n");
    EXPECT_EQ(file_bytes(folder / "Edit 3.zip"), "mine");

    // The runs above signed in, and their requests would otherwise be in the count of zero
    // expected below.
    demo().clear_requests();
    done = run({"export", "300003", "-o", "Edit 3.zip"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 0u) << "told before signing in";

    done = run({"export", "700003", "--force"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    // "mine" is no archive, so reading three entries from the file shows that it was replaced.
    EXPECT_EQ(test_support::read_zip(folder / "Edit 3.zip").size(), 3u);

    done = run({"export", "999"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(done.err, "qel-edits: no edit of yours has the id or display ID 999\n");
}

// The archive is written beside its final name: a cover download that fails
// for a passing reason starts it again (the music downloaded anew), one that
// does not pass leaves neither the archive nor its temporary file.
TEST_F(CommandsTest, AnExportStartsItsArchiveAgainAfterAPassingFailureAndLeavesNothingAfterAnother) {
    const std::string music = "/media/10001/music.mp3";
    const std::string cover = "/media/10001/cover.png";
    const TempFolder folder;
    demo::Failures passing;
    passing.transient[cover] = {1, 503, std::nullopt};
    demo().set_failures(passing);
    ProcessEnd done = run({"export", "300003", "-o", "retried.zip"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_NE(done.err.find(cover + " answered HTTP 503; trying again in "), std::string::npos) << done.err;
    // The music never failed, yet it is fetched twice: the second attempt begins the archive from
    // its start and does not resume at the cover.
    EXPECT_EQ(requests_for(music), 2u);
    EXPECT_EQ(requests_for(cover), 2u);
    const auto entries = test_support::read_zip(folder / "retried.zip");
    ASSERT_EQ(entries.size(), 3u);
    // Entry 1 is the music and entry 2 the cover. Both are checked in full, so bytes left from the
    // abandoned first attempt would show.
    EXPECT_TRUE(entries[1].bytes == demo().music_of(10001));
    EXPECT_EQ(entries[2].bytes, demo().cover_of(10001));

    demo::Failures lasting;
    lasting.error_status[cover] = 404;
    demo().set_failures(lasting);
    done = run({"export", "300003", "-o", "failed.zip"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_NE(done.err.find(cover + " answered HTTP 404"), std::string::npos) << done.err;
    // The count runs on from the first export: two requests there and a single one here make
    // three.
    EXPECT_EQ(requests_for(cover), 3u) << "a failure that does not pass is not tried again";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only retried.zip";
}

TEST_F(CommandsTest, AnImportSendsTheChosenChartAndSaysWhetherTheServiceTookIt) {
    const std::string simfile = QEL_FIXTURE_DIR "/two-charts.sm";
    // A copy of the stored chart, taken before the import replaces it, for the last line of the
    // test to put back.
    const ordered_json kept = *demo().stored_chart_data(300001);
    const TempFolder folder;
    ProcessEnd done = run({"import", "300001", simfile, "--chart", "2"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.ends_with("\nSuccessfully imported chart.\n")) << done.out;
    // The expected chart comes from the same conversion the import relies on, so this shows that
    // chart 2 was chosen and arrived unchanged, not that the conversion itself is right.
    EXPECT_EQ(*demo().stored_chart_data(300001),
              ordered_json::parse(transfer::chart_data_from_simfile(simfile, 2, [](auto&&) {})));

    demo::Failures refused;
    refused.refuse_update = true;
    demo().set_failures(refused);
    // 700001 is the display ID of the edit 300001 used above, so import is tried with either kind
    // of ID.
    done = run({"import", "700001", simfile}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(done.out.find("Successfully"), std::string::npos) << done.out;
    EXPECT_TRUE(done.err.ends_with("\nqel-edits: Failed to import chart.\n")) << done.err;

    demo().clear_requests();
    done = run({"import", "300001", "missing.sm"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_NE(done.err.find("missing.sm"), std::string::npos) << done.err;
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 0u) << "the file is read before signing in";
    // Reached even when a check above fails, because EXPECT lets the test go on. An ASSERT added
    // before it could return early and leave the imported chart in the demo service.
    demo().set_chart_data(300001, kept);
}

TEST_F(CommandsTest, TheListHasTheWindowsColumnsAsTabSeparatedTextOrJsonLines) {
    const TempFolder folder;
    ProcessEnd done = run({"list"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const auto lines = lines_of(done.out);
    // One header line and 25 edits; the JSON form below has no header and so gives 25 lines.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Display ID\tArtist\tSong\tEdit name\tStyle\tDifficulty\tTags\tPublished");
    EXPECT_EQ(lines[1], "700001\tDemo Artist 1\tGenerated Song 1\tEdit 1\tSingle\t1\tgenerated\tYes");
    // An edit without tags keeps its column: the two tabs in a row hold the empty field, and "No"
    // stays under Published.
    EXPECT_EQ(lines[2], "700002\tDemo Artist 1\tGenerated Song 1\tEdit 2\tDouble\t2\t\tNo");

    done = run({"list", "--json"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const auto objects = lines_of(done.out);
    ASSERT_EQ(objects.size(), 25u);
    // The JSON form differs from the text: it adds the id, writes the style in lower case and
    // gives published as a boolean. ordered_json compares objects with their keys in order, so the
    // order of the keys is checked as well.
    EXPECT_EQ(ordered_json::parse(objects[0]),
              ordered_json::parse(R"({"id":300001,"display_id":700001,"song_title":"Generated Song 1",
                  "artist":"Demo Artist 1","edit_name":"Edit 1","style":"single","meter":1,
                  "tags":["generated"],"published":true})"));
}

TEST_F(CommandsTest, UsageMistakesARefusedSignInHelpAndVersionHaveTheirExitStatus) {
    const TempFolder folder;
    // The text in says only has to occur somewhere in the output: in the standard output when
    // status is 0, in the error output otherwise.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };
    // Where --version stands decides its meaning. After restore it takes the number of a version,
    // so "x" is a mistake; before restore, or after backup, it prints the program's own version
    // and exits with 0.
    const Case cases[] = {
        {{"--help"}, 0, "Usage:\n"},
        {{"backup", "x", "--version"}, 0, "qel-edits (QEL Tools) "},
        {{}, 2, "qel-edits: no command given\nTry 'qel-edits --help' for more information.\n"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"export"}, 2, "export needs an edit ID"},
        {{"list", "--force"}, 2, "option '--force' is not one of list"},
        {{"import", "1", "a.sm", "--chart", "0"}, 2, "--chart needs a chart number from 1"},
        {{"list", "--service", "http://127.0.0.1:1"}, 2, "--service needs an https origin"},
        {{"backup", "a", "b"}, 2, "backup takes a folder, got also 'b'"},
        {{"backup", "a", "--keep", "-1"}, 2, "--keep needs a number of older versions from 0, got '-1'"},
        {{"list", "--keep", "2"}, 2, "option '--keep' is not one of list"},
        {{"check"}, 2, "check needs a folder"},
        {{"check", "a", "--refresh"}, 2, "option '--refresh' is not one of check"},
        {{"backup", "a", "--json"}, 2, "option '--json' is not one of backup"},
        {{"list", "--password"}, 2, "unknown option '--password'"},
        {{"restore", "1", "a", "--version", "x"}, 2, "--version needs a version number from 0, got 'x'"},
        {{"restore", "1"}, 2, "restore needs an edit ID and a backup folder or an archive"},
        {{"history", "a", "1", "2"}, 2, "history takes a folder and an edit ID at most, got also '2'"},
        {{"history", "a", "--yes"}, 2, "option '--yes' is not one of history"},
        {{"diff", "1"}, 2, "diff needs an edit ID and a file"},
        {{"diff", "1", "a.sm", "--yes"}, 2, "option '--yes' is not one of diff"},
        {{"--version", "restore"}, 0, "qel-edits (QEL Tools) "},
    };
    for (const Case& c : cases) {
        const ProcessEnd done = run_process(program(c.arguments, folder));
        EXPECT_EQ(done.exit_status, c.status) << c.says;
        EXPECT_NE((c.status == 0 ? done.out : done.err).find(c.says), std::string::npos) << done.out << done.err;
    }
    // The command line is correct here and only the password is wrong, so the status is 1 and not
    // the 2 of a usage mistake. The error output is that one line, with no notice of another try:
    // a refused sign-in is not repeated.
    const ProcessEnd refused = run_process(launch({"list"}, folder, "not-the-password"));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "qel-edits: Invalid username/email or password.\n");
}

}  // namespace
}  // namespace qel::edits::test
