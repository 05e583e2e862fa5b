// Neither the password nor a session token ever shows: not in what qel-edits
// prints, whatever fails, not in a file it writes, not on the terminal.
#include "QelEditsTest.h"

#include <poll.h>
#include <termios.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace qel::edits::test {
namespace {

class SecretsTest : public QelEditsTest {};

// Runs commands through successes and failures in one folder, then searches every output and file
// for each password and issued token.
TEST_F(SecretsTest, NeitherThePasswordNorATokenReachesAnyOutputOrFile) {
    const TempFolder folder;
    const std::string wrong_password = "wrong-secret-2718";
    // The failures apply to this step alone, as the loop replaces the whole set before each run. A
    // step without a password of its own signs in correctly.
    struct Step {
        std::vector<std::string> command;
        demo::Failures failures;
        std::string password = DemoService::demo_password;
    };
    demo::Failures list_not_json, list_without_songs, view_fails, media_fails, media_passing, refused;
    list_not_json.not_json = {"/edit/list"};
    list_without_songs.remove_member["/edit/list"] = "/songs";
    // Two edits fail in different ways, one with an error status and one with a reply that is not
    // JSON. The exports of 300002 and 300003 meet one each, the last backup can meet both.
    view_fails.error_status["/chart/300002/view"] = 500;
    view_fails.not_json = {"/chart/300003/view"};
    media_fails.error_status["/media/10001/music.mp3"] = 404;
    media_passing.transient["/media/10002/cover.png"] = {2, 503, 1};
    refused.refuse_update = true;
    // The order matters: outputs[2] and outputs[10] below are the list that is not JSON and the
    // backup with media_passing, and the refreshes reuse the folder of the first backup.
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
    std::vector<Finished> outputs;
    for (const Step& step : steps) {
        demo().set_failures(step.failures);
        outputs.push_back(run_qel_edits(launch(step.command, folder, step.password)));
    }
    demo().set_failures({});

    std::vector<std::string> secrets = demo().issued_tokens();
    // Twelve steps, one with a wrong password, so at least 11 tokens. With fewer, the search below
    // could pass without having looked for the real ones.
    ASSERT_GE(secrets.size(), steps.size() - 1) << "every run but the refused one was given a token";
    secrets.push_back(DemoService::demo_password);
    secrets.push_back(wrong_password);
    const auto files = files_under(folder);
    // Guards against an empty search: if the commands wrote nothing, finding no secret in their
    // files would prove nothing.
    ASSERT_GE(files.size(), 20u) << "archives, a manifest and exports were written";
    for (const std::string& secret : secrets) {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(outputs[i].out.find(secret), std::string::npos) << "step " << i << ": " << outputs[i].out;
            EXPECT_EQ(outputs[i].err.find(secret), std::string::npos) << "step " << i << ": " << outputs[i].err;
        }
        for (const auto& [path, bytes] : files) EXPECT_EQ(bytes.find(secret), std::string::npos) << path;
    }
    // Shows that the failing steps did produce messages, so the absence of secrets is not due to
    // silence.
    EXPECT_NE(outputs[2].err.find("edit list"), std::string::npos) << "the failures were reported";
    EXPECT_NE(outputs[10].err.find("trying again"), std::string::npos) << outputs[10].err;
}

// Reads what the terminal shows until `wanted` appears (or the end).
bool read_until(int terminal, std::string& shown, const std::string& wanted) {
    // One deadline covers the whole call, however often output arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shown.find(wanted) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd ready{terminal, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the loop head, so the deadline is checked
        // about every 100 ms even when nothing is shown.
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) return false;  // the program ended and closed the terminal
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

TEST_F(SecretsTest, ThePasswordTypedOnTheTerminalIsNotShown) {
    const TempFolder folder;
    // No --account and no --password-stdin here, so the program has to ask for both on the
    // terminal.
    std::vector<std::string> arguments = {QEL_EDITS_PROGRAM, "--service", demo().root(), "--ca-file",
                                          demo().ca_file().string(), "list"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string no_proxy = "no_proxy=127.0.0.1";
    // The child gets this one variable and nothing of the test's own environment. Like argv, the
    // array is built before the fork and points into a string that must outlive it.
    std::vector<char*> envp = {no_proxy.data(), nullptr};
    int terminal = -1;
    // The child gets a new terminal as its standard streams, and the parent holds the other end in
    // `terminal`: what it writes there is typed input, what it reads is what a user would see.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    std::string shown;
    EXPECT_TRUE(read_until(terminal, shown, "Username/email: "));
    // Typed only once the prompt is there, while echo is still on, which the check for
    // "Username/email: demo" below depends on.
    ASSERT_EQ(::write(terminal, "demo\n", 5), 5);
    EXPECT_TRUE(read_until(terminal, shown, "Password: "));
    // Once the prompt shows, echo is already off: a password typed at once is never shown.
    termios settings{};
    // On Linux the parent's end reports the settings the program has made on its own end.
    ASSERT_EQ(::tcgetattr(terminal, &settings), 0);
    EXPECT_EQ(settings.c_lflag & ECHO, 0u) << "echo was still on when the password was asked";
    const std::string typed = std::string(DemoService::demo_password) + "\n";
    ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // The byte \x01 is not expected in the output, so this reads until the program closes the
    // terminal or the deadline passes. Draining it also keeps the program from blocking on a full
    // terminal before it can exit.
    read_until(terminal, shown, "\x01");  // everything, to the end
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls instead of blocking, so a program that hangs is killed and reported after 60 seconds
    // rather than stalling the suite.
    while (::waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "qel-edits did not end; the terminal showed: " << shown;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    // Also the counterpart to the last check: typed text does reach `shown` when echo is on, so a
    // missing password means that it was not echoed.
    EXPECT_NE(shown.find("Username/email: demo"), std::string::npos) << "the account is shown as typed";
    EXPECT_NE(shown.find("Display ID  Artist"), std::string::npos) << "an aligned table on a terminal: " << shown;
    // `shown` has gathered everything since the start, so this covers the prompts, the echo and
    // the table alike.
    EXPECT_EQ(shown.find(DemoService::demo_password), std::string::npos) << shown;
}

}  // namespace
}  // namespace qel::edits::test
