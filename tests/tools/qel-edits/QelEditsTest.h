#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"
#include "demo/DemoService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qel::edits::test {

using demo::DemoService;
using test_support::ChildProcess;
using test_support::ProcessEnd;
using test_support::ProcessLaunch;
using test_support::run_process;
using test_support::TempFolder;
namespace fs = std::filesystem;

// A suite's demo service holds 25 generated edits, five to a song (songs
// 10001 to 10005, edits 300001 to 300025 shown as 700001 to 700025); each
// test starts with no failure switch and an empty request log.
class QelEditsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static DemoService& demo() { return *demo_; }

    // qel-edits with `arguments`, in `folder`, with nothing between it and the
    // local service (no proxy).
    static ProcessLaunch program(const std::vector<std::string>& arguments, const fs::path& folder);
    // qel-edits signing in to the demo service as the demo account (password
    // on the standard input), then `command`, in `folder`.
    static ProcessLaunch launch(const std::vector<std::string>& command, const fs::path& folder,
                                const std::string& password = DemoService::demo_password);
    static ProcessEnd run(const std::vector<std::string>& command, const fs::path& folder) {
        return run_process(launch(command, folder));
    }

    // Requests logged for `path` since the test began.
    static std::size_t requests_for(const std::string& path);

private:
    static inline std::unique_ptr<DemoService> demo_;
    static inline std::unique_ptr<TempFolder> state_home_;  // XDG_STATE_HOME of every run
};

// Everything under `folder`, recursively: path -> bytes.
std::vector<std::pair<fs::path, std::string>> files_under(const fs::path& folder);

}  // namespace qel::edits::test
