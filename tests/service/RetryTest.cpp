// Retries of requests that failed for a passing reason.
#include "service/Retry.h"

#include <gtest/gtest.h>

namespace qel::service {
namespace {

using namespace std::chrono_literals;

ServiceError failure(bool transient, std::optional<std::chrono::seconds> retry_after = std::nullopt) {
    return ServiceError("media download: failed", {transient ? 503L : 404L, transient, retry_after});
}

TEST(Retry, WaitsGrowAndHonourRetryAfterUpToTheCap) {
    const RetryPolicy policy;  // 0.5 s, doubling, at most 30 s
    struct Case {
        int retry;
        std::optional<std::chrono::seconds> retry_after;
        std::chrono::milliseconds wait;
    };
    const Case cases[] = {
        {1, std::nullopt, 500ms}, {2, std::nullopt, 1000ms}, {3, std::nullopt, 2000ms},
        {1, 5s, 5000ms},          {3, 1s, 2000ms},  // the growing wait is longer than asked
        {1, 3600s, 30000ms},  // asked for more than the cap
    };
    for (const Case& c : cases) EXPECT_EQ(retry_wait(policy, c.retry, failure(true, c.retry_after)), c.wait) << c.retry;
}

TEST(Retry, OnlyFailuresThatMayPassAreTriedAgainAndAtMostThreeTimes) {
    const RetryPolicy no_waiting{3, 0ms, 0ms};
    struct Case {
        int failures;
        bool transient;
        int calls;
        bool succeeds;
    };
    const Case cases[] = {
        {0, true, 1, true}, {2, true, 3, true}, {3, true, 4, true}, {4, true, 4, false}, {1, false, 1, false}};
    for (const Case& c : cases) {
        int calls = 0, notices = 0;
        const auto request = [&] {
            if (++calls <= c.failures) throw failure(c.transient);
            return 7;
        };
        const RetryNotice notice = [&](const ServiceError&, std::chrono::milliseconds) { ++notices; };
        if (c.succeeds)
            EXPECT_EQ(with_retries(no_waiting, notice, request), 7);
        else
            EXPECT_THROW(with_retries(no_waiting, notice, request), ServiceError);
        EXPECT_EQ(calls, c.calls) << c.failures;
        EXPECT_EQ(notices, c.calls - 1) << c.failures;
    }
}

}  // namespace
}  // namespace qel::service
