#include "service/Retry.h"

#include "files/StopRequest.h"

#include <algorithm>

namespace qel::service {

std::chrono::milliseconds retry_wait(const RetryPolicy& policy, int retry, const service::ServiceError& failure) {
    std::chrono::milliseconds wait = policy.first_wait * (1 << std::clamp(retry - 1, 0, 16));
    if (const auto asked = failure.retry_after()) wait = std::max<std::chrono::milliseconds>(wait, *asked);
    return std::min(wait, policy.longest_wait);
}

void wait_before_retry(std::chrono::milliseconds wait) { files::wait_unless_stopped(wait); }

}  // namespace qel::service
