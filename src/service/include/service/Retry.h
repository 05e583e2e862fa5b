#pragma once

#include "service/HttpsClient.h"
#include "service/TextMemberReply.h"

#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

namespace qel::service {

// How a request that failed for a passing reason is tried again: up to
// `retries` more times, waiting `first_wait`, then twice as long each time,
// or what the reply's Retry-After asks for when that is longer, up to
// `longest_wait`.
struct RetryPolicy {
    int retries = 3;
    std::chrono::milliseconds first_wait{500};
    std::chrono::milliseconds longest_wait{30000};
};

// Told of each retry before its wait: the failure and the wait.
using RetryNotice = std::function<void(const service::ServiceError& failure, std::chrono::milliseconds wait)>;

// Waits out the time before a retry; an exception from it ends the retries
// and propagates. Empty: wait_before_retry.
using RetryWait = std::function<void(std::chrono::milliseconds wait)>;

// The wait before retry number `retry` (from 1) after `failure`.
std::chrono::milliseconds retry_wait(const RetryPolicy& policy, int retry, const service::ServiceError& failure);

// Waits before a retry; ends early with files::Stopped on a stop request.
void wait_before_retry(std::chrono::milliseconds wait);

// Runs `request` and returns its result, trying again after a failure that
// may pass (service::ServiceError::is_transient): a connection reset or timed
// out, or HTTP 429, 502, 503 or 504, whatever the reply's body. Any other
// failure is thrown at once. When the tries are used up, a request whose
// result is a JSON reply (a POST) gets the last reply as its result when that
// reply was JSON, whatever its status, as a POST's reply is read; otherwise
// the last failure is thrown. `wait` waits before each retry.
template <typename Request>
auto with_retries(const RetryPolicy& policy, const RetryNotice& notice, Request&& request, const RetryWait& wait = {}) {
    using Result = std::invoke_result_t<Request&>;
    for (int retry = 1;; ++retry) {
        try {
            return request();
        } catch (const service::ServiceError& failure) {
            if (!failure.is_transient()) throw;
            if (retry > policy.retries) {
                if constexpr (std::is_same_v<Result, ordered_json>) {
                    if (failure.reply()) return ordered_json(*failure.reply());
                } else if constexpr (std::is_same_v<Result, TextMemberReply>) {
                    if (failure.text_member_reply()) return TextMemberReply(*failure.text_member_reply());
                }
                throw;
            }
            const std::chrono::milliseconds pause = retry_wait(policy, retry, failure);
            if (notice) notice(failure, pause);
            if (wait)
                wait(pause);
            else
                wait_before_retry(pause);
        }
    }
}

}  // namespace qel::service
