// The demo service as a program: its banner, its options and its exit statuses.
#include "ChildProcess.h"
#include "ServiceTestSupport.h"
#include "TempFolder.h"
#include "demo/DemoCommandLine.h"
#include "service/Credentials.h"
#include "service/TextMemberReply.h"
#include "service/Uuid.h"

#include <signal.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace qel::service::test {
namespace {

namespace fs = std::filesystem;

// The "name: value" lines of `text`, up to its last whole line.
std::map<std::string, std::string> banner_of(const std::string& text) {
    std::map<std::string, std::string> banner;
    // The loop ends at the last newline, so a line printed only in part is left out until a later
    // call sees it whole: "root: x\nuser" gives just the entry "root".
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const auto colon = line.find(": ");
        if (colon != std::string::npos) banner[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return banner;
}

test_support::ProcessLaunch demo_program(const std::vector<std::string>& arguments) {
    test_support::ProcessLaunch launch;
    launch.program = QEL_DEMO_SERVICE_PROGRAM;
    launch.arguments = arguments;
    return launch;
}

// qel-demo-service started with `arguments`; its banner ("root: ...", ...)
// read up to the "username" line. Stopped with SIGTERM.
class DemoProgram {
public:
    // The process starts in the initializer list and the body waits for its banner. Each poll
    // parses the whole output again and replaces the map, so "username", the last line waited for,
    // also tells that the lines before it are there. A program that ends early stops the wait as
    // well.
    explicit DemoProgram(const std::vector<std::string>& arguments) : process_(demo_program(arguments)) {
        test_support::wait_until([this] {
            banner = banner_of(process_.out_so_far());
            return banner.count("username") || !process_.running();
        });
        // This records a failure but does not leave the constructor, so the test goes on with
        // whatever part of the banner was read.
        if (!banner.count("username")) ADD_FAILURE() << "the program printed no whole banner";
    }
    ~DemoProgram() {
        // Ends the process when a test leaves early through an ASSERT or an exception. After an
        // explicit stop() there is nothing left to signal or wait for.
        if (!stopped_) stop();
    }
    DemoProgram(const DemoProgram&) = delete;
    DemoProgram& operator=(const DemoProgram&) = delete;

    // SIGTERM, then its end. A program still running after the generous
    // deadline fails the test and is killed.
    test_support::ProcessEnd stop() {
        // Set before the signal goes out, so that the destructor does not repeat the stop even if
        // sending or waiting throws.
        stopped_ = true;
        process_.send(SIGTERM);
        return process_.wait();
    }

    // Filled by the constructor and not updated afterwards. Reading a missing name with [] adds an
    // empty entry, which then fails the comparison it is used in.
    std::map<std::string, std::string> banner;

private:
    test_support::ChildProcess process_;
    bool stopped_ = false;
};

// Runs the program to its end; its exit status and what it printed on stdout and stderr.
std::pair<int, std::string> run_to_end(const std::vector<std::string>& arguments) {
    // The two streams are joined, stdout first, so a caller can look for a text without knowing
    // which stream carried it. How the two were interleaved is lost.
    const test_support::ProcessEnd end = test_support::run_process(demo_program(arguments));
    return {end.exit_status, end.out + end.err};
}

// Address and CA file come from the running program's own banner, so a test needs to know neither
// beforehand. A missing line makes at() throw std::out_of_range instead of giving an empty
// setting.
ClientOptions client_of(const DemoProgram& program) {
    ClientOptions options;
    options.service_root = program.banner.at("root");
    options.extra_ca_file = program.banner.at("ca-file");
    return options;
}

using DemoProgramTest = test_support::TempFolderTest;

// The program: prints its root and CA file, serves, and ends cleanly on SIGTERM.
TEST_F(DemoProgramTest, TheProgramServesUntilSigterm) {
    const fs::path ca_out = dir / "ca.pem";
    DemoProgram program({"--music-bytes", "100000", "--ca-out", ca_out.string()});
    EXPECT_EQ(program.banner["account"], DemoService::demo_account);
    EXPECT_EQ(program.banner["password"], DemoService::demo_password);
    EXPECT_EQ(program.banner["ca-file"], ca_out.string());
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
    // 0 on a match, npos otherwise. The port after the colon is left open.
    EXPECT_EQ(program.banner["root"].rfind("https://127.0.0.1:", 0), 0u) << program.banner["root"];

    HttpsClient client(client_of(program));
    // A completed download shows that the printed root and CA file work together. The size asked
    // for is a minimum, not an exact length.
    EXPECT_GE(QelService(client).download_media("media/3/music.mp3").size(), 100000u);

    // Stopped here rather than by the destructor, which would drop the exit status checked next.
    const test_support::ProcessEnd end = program.stop();
    EXPECT_EQ(end.exit_status, 0) << "ended by signal " << end.signal << ": " << end.err;
}

TEST_F(DemoProgramTest, SeedsFailsThrottlesAndLogsAsAsked) {
    const fs::path log = dir / "requests.tsv";
    // Both failure rules have a count of 1: the first request for the path fails and the second is
    // served. The path given without a leading slash means the same as one with it, as the log
    // lines at the end show.
    DemoProgram program({"--seed-edits", "12", "--music-bytes", "300000", "--cover-bytes", "20000", "--fail-media",
                         "media/10001/music.mp3:1:reset", "--throttle-media", "/media/10002/cover.png:1:3",
                         "--log-requests", log.string()});
    HttpsClient client(client_of(program));
    QelService service(client);
    const ordered_json login = service.sign_in(DemoService::demo_account, DemoService::demo_password, make_uuid_v4());
    const ordered_json list = service.list_edits({login["auth_token"], login["account"]["id"]});
    EXPECT_EQ(list["charts"].size(), 12u);
    // Five edits go to a song, so 12 edits need three songs: 5 + 5 + 2.
    EXPECT_EQ(list["songs"].size(), 3u);
    try {
        service.download_media("media/10001/music.mp3");
        // Reached only if the download did not throw. An exception of another type is not caught
        // below and fails the test by itself.
        ADD_FAILURE() << "the connection was not cut";
    } catch (const ServiceError& error) {
        EXPECT_TRUE(error.is_transient()) << error.what();
    }
    // The second attempt is made by the test, not inside download_media: the log must hold exactly
    // two lines for this path.
    EXPECT_GE(service.download_media("media/10001/music.mp3").size(), 300000u);
    try {
        service.download_media("media/10002/cover.png");
        ADD_FAILURE() << "not throttled";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.http_status(), 429);
        EXPECT_EQ(error.retry_after(), std::chrono::seconds(3));
    }
    // Asked again without waiting the 3 seconds: the rule counts requests, not time, so the second
    // one is served at once.
    EXPECT_GE(service.download_media("media/10002/cover.png").size(), 20000u);
    // The log is read after the program has ended, when it can write no more lines.
    EXPECT_EQ(program.stop().exit_status, 0);

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Comparing the whole list also catches lines that are missing, extra or out of order. The
    // last field is the HTTP status, or "cut" where the connection was reset and no full reply
    // went out.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "sign-in\tPOST\t/sign/in\t200", "list\tPOST\t/edit/list\t200",
                         "media\tGET\t/media/10001/music.mp3\tcut", "media\tGET\t/media/10001/music.mp3\t200",
                         "media\tGET\t/media/10002/cover.png\t429", "media\tGET\t/media/10002/cover.png\t200"}));
}

// Every reply, to a call or for media, comes no earlier than the delay asked
// for (a lower bound only: a busy machine can only make it later).
TEST_F(DemoProgramTest, EveryReplyWaitsTheReplyDelay) {
    constexpr std::chrono::milliseconds delay{300};
    // The option is made from the same constant the checks use, so the two cannot drift apart.
    DemoProgram program({"--reply-delay-ms", std::to_string(delay.count())});
    HttpsClient client(client_of(program));
    QelService service(client);
    // The steady clock is never set back, so a change of the system time cannot falsify the
    // measurement. The request's result is dropped; a caller that needs it stores it through a
    // captured reference, as with login below.
    const auto timed = [](auto&& request) {
        const auto start = std::chrono::steady_clock::now();
        request();
        return std::chrono::steady_clock::now() - start;
    };
    ordered_json login;
    EXPECT_GE(
        timed([&] { login = service.sign_in(DemoService::demo_account, DemoService::demo_password, make_uuid_v4()); }),
        delay);
    EXPECT_GE(timed([&] { service.view_chart(101, {login["auth_token"], login["account"]["id"]}); }), delay);
    std::string music;
    EXPECT_GE(timed([&] { music = service.download_media("media/3/music.mp3"); }), delay);
    EXPECT_FALSE(music.empty());
    const test_support::ProcessEnd end = program.stop();
    EXPECT_EQ(end.exit_status, 0) << "ended by signal " << end.signal << ": " << end.err;
}

TEST_F(DemoProgramTest, HelpAndUsageErrorsHaveTheirExitStatus) {
    const auto [help_status, help] = run_to_end({"--help"});
    EXPECT_EQ(help_status, 0);
    // The help has to name these options; a new option is covered once it is added to this list.
    for (const char* option : {"--port", "--ca-out", "--music-bytes", "--cover-bytes", "--seed-edits", "--fail-media",
                               "--throttle-media", "--log-requests", "--reply-delay-ms"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Lines the parser must refuse: an unknown option, a missing or non-numeric value, a path
    // without a count, a count of 0, a failure status of 200, one part too many, a throttle
    // without its seconds or with "date" in their place, a negative or worded delay, and an
    // argument that belongs to no option.
    const std::vector<std::vector<std::string>> wrong_lines = {{"--bogus", "1"},
                                                               {"--seed-edits"},
                                                               {"--seed-edits", "many"},
                                                               {"--fail-media", "/media/x.mp3"},
                                                               {"--fail-media", "/media/x.mp3:0"},
                                                               {"--fail-media", "/media/x.mp3:1:200"},
                                                               {"--fail-media", "/media/x.mp3:1:reset:json"},
                                                               {"--throttle-media", "/media/x.mp3:1"},
                                                               {"--throttle-media", "/media/x.mp3:1:date"},
                                                               {"--reply-delay-ms", "-5"},
                                                               {"--reply-delay-ms", "soon"},
                                                               {"stray"}};
    for (const auto& wrong : wrong_lines) {
        const std::string line = ::testing::PrintToString(wrong);
        const auto [status, out] = run_to_end(wrong);
        // Status 2 sets a usage error apart from the 0 of --help.
        EXPECT_EQ(status, 2) << line;
        EXPECT_NE(out.find("Try 'qel-demo-service --help'"), std::string::npos) << line << ": " << out;
    }
}

// Calls the parser directly, without starting the program. A path may contain colons itself, so
// the parts after it are taken from the end: "/odd:9:2:5:date" is the path "/odd:9", count 2, 5
// seconds, sent as a date.
TEST(DemoCommandLineTest, PathSpecsAreSplitFromTheRight) {
    struct Case {
        const char* option;
        const char* text;
        const char* path;
        int count;
        // 503 when the text names no status, 0 when it says "reset", 429 for a throttle.
        int status;
        // Empty for the --fail-media rows, which is not the same as 0 seconds.
        std::optional<int> retry_after_seconds;
        bool as_date;
        bool json_body;
    };
    const Case cases[] = {
        {"--fail-media", "media/3/music.mp3:2", "/media/3/music.mp3", 2, 503, std::nullopt, false, false},
        {"--fail-media", "/media/3/music.mp3:1:502", "/media/3/music.mp3", 1, 502, std::nullopt, false, false},
        {"--fail-media", "/media/3/music.mp3:3:reset", "/media/3/music.mp3", 3, 0, std::nullopt, false, false},
        {"--fail-media", "/odd:name.mp3:2", "/odd:name.mp3", 2, 503, std::nullopt, false, false},
        {"--fail-media", "/odd:7/name.mp3:2:429", "/odd:7/name.mp3", 2, 429, std::nullopt, false, false},
        {"--fail-media", "/sign/in:1:json", "/sign/in", 1, 503, std::nullopt, false, true},
        {"--fail-media", "/chart/101/view:2:429:json", "/chart/101/view", 2, 429, std::nullopt, false, true},
        {"--throttle-media", "/media/3/cover.png:1:5", "/media/3/cover.png", 1, 429, 5, false, false},
        {"--throttle-media", "/odd:9:2:5:date", "/odd:9", 2, 429, 5, true, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> arguments{c.option, c.text};
        const auto line = demo::parse_demo_command_line(arguments);
        // ASSERT, because the next line dereferences begin(), which is undefined for an empty map.
        // It ends the whole test, so later cases do not run.
        ASSERT_EQ(line.options.failures.transient.size(), 1u) << c.text;
        // Both names refer into line, which therefore has to stay a named variable for the rest of
        // the loop body.
        const auto& [path, failure] = *line.options.failures.transient.begin();
        EXPECT_EQ(path, c.path) << c.text;
        EXPECT_EQ(failure.count, c.count) << c.text;
        EXPECT_EQ(failure.status, c.status) << c.text;
        EXPECT_EQ(failure.retry_after_seconds, c.retry_after_seconds) << c.text;
        EXPECT_EQ(failure.retry_after_as_date, c.as_date) << c.text;
        EXPECT_EQ(failure.json_body, c.json_body) << c.text;
    }
}

TEST(DemoCommandLineTest, TheReplyDelayIsInMilliseconds) {
    EXPECT_EQ(demo::parse_demo_command_line(std::vector<std::string>{}).options.failures.delay,
              std::chrono::milliseconds(0));
    const std::vector<std::string> arguments{"--reply-delay-ms", "20"};
    EXPECT_EQ(demo::parse_demo_command_line(arguments).options.failures.delay, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace qel::service::test
