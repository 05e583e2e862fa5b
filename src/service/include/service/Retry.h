#pragma once

#include "service/HttpsClient.h"

#include <chrono>
#include <functional>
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

// The wait before retry number `retry` (from 1) after `failure`.
std::chrono::milliseconds retry_wait(const RetryPolicy& policy, int retry, const service::ServiceError& failure);

// Waits before a retry; ends early with files::Stopped on a stop request.
void wait_before_retry(std::chrono::milliseconds wait);

// Runs `request` and returns its result, trying again after a failure that
// may pass (service::ServiceError::is_transient); any other failure, or the
// last one, is thrown. Waits end early with files::Stopped on a stop request.
template <typename Request>
auto with_retries(const RetryPolicy& policy, const RetryNotice& notice, Request&& request) {
    for (int retry = 1;; ++retry) {
        try {
            return request();
        } catch (const service::ServiceError& failure) {
            if (!failure.is_transient() || retry > policy.retries) throw;
            const std::chrono::milliseconds wait = retry_wait(policy, retry, failure);
            if (notice) notice(failure, wait);
            wait_before_retry(wait);
        }
    }
}

}  // namespace qel::service
