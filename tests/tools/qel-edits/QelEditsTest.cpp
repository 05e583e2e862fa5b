/*
 * Holds the demo service that the tests of a suite share and builds the command lines that reach
 * it. program() sets the executable, folder and environment; launch() puts the sign-in options
 * before the command and the password on standard input. SetUp() resets failures and the request
 * log but not chart data, so a test that changes an edit must put it back.
 */
#include "QelEditsTest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qel::edits::test {

void QelEditsTest::SetUpTestSuite() {
    demo::DemoOptions options;
    options.seed_edits = 25;
    demo_ = std::make_unique<DemoService>(options);
    state_home_ = std::make_unique<TempFolder>();
}

void QelEditsTest::TearDownTestSuite() {
    demo_.reset();
    state_home_.reset();
}

void QelEditsTest::SetUp() {
    // Canned replies set by an earlier test would otherwise answer this one's requests.
    demo_->set_failures({});
    demo_->clear_requests();
}

ProcessLaunch QelEditsTest::program(const std::vector<std::string>& arguments, const fs::path& folder) {
    ProcessLaunch made;
    made.program = QEL_EDITS_PROGRAM;
    made.arguments = arguments;
    made.folder = folder;
    // What an import saves goes to a folder of the suite, never the user's own.
    made.environment = {"no_proxy=127.0.0.1,localhost", "NO_PROXY=127.0.0.1,localhost",
                        "XDG_STATE_HOME=" + state_home_->path().string()};
    // Tests that want another state folder replace the entry beginning with XDG_STATE_HOME=, so
    // that entry must stay.
    return made;
}

ProcessLaunch QelEditsTest::launch(const std::vector<std::string>& command, const fs::path& folder,
                                   const std::string& password) {
    std::vector<std::string> arguments = {"--service",       demo_->root(),
                                          "--ca-file",       demo_->ca_file().string(),
                                          "--account",       DemoService::demo_account,
                                          "--password-stdin"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    ProcessLaunch made = program(arguments, folder);
    // The newline ends the password as Enter would at a prompt.
    made.input = password + "\n";
    return made;
}

std::size_t QelEditsTest::requests_for(const std::string& path) {
    const auto logged = demo_->requests();
    // Paths must match whole; a longer path under the same prefix is not counted.
    return static_cast<std::size_t>(
        std::count_if(logged.begin(), logged.end(), [&](const demo::LoggedRequest& r) { return r.path == path; }));
}

std::vector<std::pair<fs::path, std::string>> files_under(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(entry.path(), bytes.str());
    }
    return files;
}

}  // namespace qel::edits::test
