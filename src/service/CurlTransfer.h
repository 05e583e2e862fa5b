#pragma once

#include "service/CurlLibrary.h"
#include "service/HttpsClient.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>

namespace qel::service {

struct TransferRequest {
    std::string url;
    const std::string* body = nullptr;  // a JSON POST when set, a GET otherwise
    std::size_t max_body_bytes = 0;  // cap on the decoded reply body
};

struct TransferReply {
    long status = 0;
    std::string body;  // after content codings are undone
    std::string redirect_url;  // absolute target of a redirect reply, empty otherwise
};

class CurlSession;

// One HTTP exchange on the session's easy handle, its options set afresh (the
// handle keeps only its connections and TLS sessions): no redirect followed,
// no cookie engine, certificates verified, proxies as the standard variables
// say. Runs the handle through the session's multi handle so that the wait
// hook gets called at a steady pace while it waits.
class CurlTransfer {
public:
    CurlTransfer(CurlSession& session, const ClientOptions& options, const RequestHooks& hooks, std::string call);

    // Throws ServiceError for a failed exchange; an HTTP error status is a reply.
    TransferReply run(const TransferRequest& request);

private:
    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self);
    void configure(CURL* easy, const TransferRequest& request, curl_slist* headers);
    CURLcode drive(CURL* easy);
    void call_hooks();
    void reserve_for_content_length();
    [[noreturn]] void fail(CURLcode code, long status, const std::string& url) const;

    CurlSession& session_;
    const ClientOptions& options_;
    const RequestHooks& hooks_;
    std::string call_;
    CURL* easy_ = nullptr;  // the handle of the exchange under way
    std::size_t max_body_bytes_ = 0;
    std::string body_;
    std::uint64_t announced_size_ = 0;  // Content-Length of the reply, 0 when unknown
    bool too_large_ = false;
    std::exception_ptr write_failure_;
    std::chrono::steady_clock::time_point last_hook_call_{};
    char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace qel::service
