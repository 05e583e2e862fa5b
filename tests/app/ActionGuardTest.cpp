// The action guard, without a window.
#include "StderrCapture.h"
#include "app/ActionGuard.h"
#include "app/BusyWait.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qel::app::test {
namespace {

TEST(ActionGuard, ReportsAFailureAndCarriesOn) {
    StderrCapture capture;
    EXPECT_TRUE(run_guarded("Nothing", [] {}));
    EXPECT_FALSE(run_guarded("Import chart", [] { throw std::runtime_error("the file is gone"); }));
    EXPECT_FALSE(run_guarded("Export chart", [] { throw 42; }));
    EXPECT_EQ(capture.text(),
              "QEL Tools: Import chart failed: the file is gone\n"
              "QEL Tools: Export chart failed: unknown failure\n");
}

TEST(ActionGuard, WindowClosedEndsTheWholeActionQuietly) {
    StderrCapture capture;
    bool outer_went_on = false;
    bool inner_finished = true;
    EXPECT_FALSE(run_guarded("Login", [&] {
        inner_finished = run_guarded("Opening the edit list", [] { throw WindowClosed(); });
        outer_went_on = true;
    }));
    EXPECT_FALSE(outer_went_on);
    EXPECT_TRUE(inner_finished);  // never assigned: the inner guard let the close through
    // Another failure inside a nested guard still ends only the inner step.
    EXPECT_TRUE(run_guarded("Login", [] { run_guarded("Opening the edit list", [] { throw 1; }); }));
    EXPECT_EQ(capture.text(), "QEL Tools: Opening the edit list failed: unknown failure\n");
}

}  // namespace
}  // namespace qel::app::test
