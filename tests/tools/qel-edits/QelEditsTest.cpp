/*
 * Gives the tests of a suite one shared demo service, resets its failures and request log before
 * each test, and builds the command lines that sign in to it.
 */
#include "QelEditsTest.h"

#include <algorithm>

namespace qel::edits::test {

void QelEditsTest::SetUpTestSuite() {
    demo::DemoOptions options;
    // Tests count on this number, for example for the lines of a list.
    options.seed_edits = 25;
    demo_ = std::make_unique<DemoService>(options);
}

void QelEditsTest::TearDownTestSuite() { demo_.reset(); }

void QelEditsTest::SetUp() {
    demo_->set_failures({});
    demo_->clear_requests();
}

Launch QelEditsTest::launch(const std::vector<std::string>& command, const fs::path& folder,
                            const std::string& password) {
    Launch made;
    made.arguments = {"--service",  demo_->root(), "--ca-file", demo_->ca_file().string(),
                      "--account",  DemoService::demo_account, "--password-stdin"};
    // The command follows the common options, so its own arguments come last.
    made.arguments.insert(made.arguments.end(), command.begin(), command.end());
    // The newline ends the password line on standard input.
    made.input = password + "\n";
    made.folder = folder;
    return made;
}

std::size_t QelEditsTest::requests_for(const std::string& path) {
    const auto logged = demo_->requests();
    return static_cast<std::size_t>(
        std::count_if(logged.begin(), logged.end(), [&](const demo::LoggedRequest& r) { return r.path == path; }));
}

}  // namespace qel::edits::test
