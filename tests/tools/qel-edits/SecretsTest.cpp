// Neither the password nor a session token ever shows: not in what qel-edits
// prints, whatever fails, not in a file it writes, not on the terminal.
#include "QelEditsTest.h"

#include <termios.h>

namespace qel::edits::test {
namespace {

// Runs qel-edits as a child process against the demo service, collects what it prints and writes,
// and searches that for the secrets in play. The first test works through listing, export, import
// and backup with injected failures in one shared folder, and searches once the runs are over,
// when the issued tokens are known. The second drives a sign-in on a terminal and looks at the
// echo setting as well as the text shown.
class SecretsTest : public QelEditsTest {};

TEST_F(SecretsTest, NeitherThePasswordNorATokenReachesAnyOutputOrFile) {
    const TempFolder folder;
    const std::string wrong_password = "wrong-secret-2718";
    struct Step {
        std::vector<std::string> command;
        demo::Failures failures;
        std::string password = DemoService::demo_password;
    };
    demo::Failures list_not_json, list_without_songs, view_fails, media_fails, media_passing, refused;
    list_not_json.not_json = {"/edit/list"};
    list_without_songs.remove_member["/edit/list"] = "/songs";
    view_fails.error_status["/chart/300002/view"] = 500;
    view_fails.not_json = {"/chart/300003/view"};
    media_fails.error_status["/media/10001/music.mp3"] = 404;
    media_passing.transient["/media/10002/cover.png"] = {2, 503, 1};
    refused.refuse_update = true;
    // The order counts: the steps share one folder, so the two refreshing backups work on what the
    // first backup left there. The last checks also pick outputs by position, 2 for the list that
    // is not JSON and 10 for the passing media failure, so a step inserted before either shifts
    // them.
    const std::vector<Step> steps = {
        {{"list"}, {}},
        {{"list", "--json"}, {}},
        {{"list"}, list_not_json},
        {{"list"}, list_without_songs},
        {{"list"}, {}, wrong_password},
        {{"export", "300002", "-o", "a.zip"}, view_fails},
        {{"export", "300003", "-o", "b.zip"}, view_fails},
        {{"export", "300004", "-o", "c.zip"}, {}},
        {{"import", "300005", QEL_FIXTURE_DIR "/two-charts.sm"}, refused},
        {{"backup", "backup"}, media_fails},
        {{"backup", "backup", "--refresh"}, media_passing},
        {{"backup", "backup", "--refresh"}, view_fails},
    };
    std::vector<ProcessEnd> outputs;
    for (const Step& step : steps) {
        demo().set_failures(step.failures);
        outputs.push_back(run_process(launch(step.command, folder, step.password)));
    }
    demo().set_failures({});

    std::vector<std::string> secrets = demo().issued_tokens();
    // Keeps the search from passing for want of anything to find: of the 12 steps, the one with
    // the wrong password gets no token, so at least 11 must be known.
    ASSERT_GE(secrets.size(), steps.size() - 1) << "every run but the refused one was given a token";
    secrets.push_back(DemoService::demo_password);
    secrets.push_back(wrong_password);
    const auto files = files_under(folder);
    ASSERT_GE(files.size(), 20u) << "archives, a manifest and exports were written";
    for (const std::string& secret : secrets) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(outputs[i].out.find(secret), std::string::npos) << "step " << i << ": " << outputs[i].out;
            EXPECT_EQ(outputs[i].err.find(secret), std::string::npos) << "step " << i << ": " << outputs[i].err;
        }
        for (const auto& [path, bytes] : files) EXPECT_EQ(bytes.find(secret), std::string::npos) << path;
    }
    EXPECT_NE(outputs[2].err.find("edit list"), std::string::npos) << "the failures were reported";
    EXPECT_NE(outputs[10].err.find("trying again"), std::string::npos) << outputs[10].err;
}

TEST_F(SecretsTest, ThePasswordTypedOnTheTerminalIsNotShown) {
    const TempFolder folder;
    ProcessLaunch on_terminal =
        program({"--service", demo().root(), "--ca-file", demo().ca_file().string(), "list"}, folder);
    on_terminal.on_terminal = true;
    ChildProcess process(on_terminal);
    EXPECT_TRUE(process.wait_for_out("Username/email: "));
    process.type("demo\n");
    EXPECT_TRUE(process.wait_for_out("Password: "));
    // Once the prompt shows, echo is already off: a password typed at once is never shown.
    termios settings{};
    // Must stop the test on failure: settings starts zeroed, so after a failed call the ECHO bit
    // would read as off and the next check would pass without proof.
    ASSERT_EQ(::tcgetattr(process.terminal(), &settings), 0);
    EXPECT_EQ(settings.c_lflag & ECHO, 0u) << "echo was still on when the password was asked";
    process.type(std::string(DemoService::demo_password) + "\n");
    const ProcessEnd done = process.wait();
    const std::string& shown = done.out;
    EXPECT_EQ(done.exit_status, 0) << shown;
    // Finding the typed account shows that the captured output includes terminal echo, which is
    // what gives the missing password below its meaning.
    EXPECT_NE(shown.find("Username/email: demo"), std::string::npos) << "the account is shown as typed";
    EXPECT_NE(shown.find("Display ID  Artist"), std::string::npos) << "an aligned table on a terminal: " << shown;
    EXPECT_EQ(shown.find(DemoService::demo_password), std::string::npos) << shown;
}

}  // namespace
}  // namespace qel::edits::test
