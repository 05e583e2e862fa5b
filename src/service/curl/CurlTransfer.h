#pragma once

#include "HttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <string>

namespace qel::service {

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
    // Where the bytes of the reply body under way go.
    enum class BodyTarget { text, sink, dropped };

    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self);
    void configure(CURL* easy, const TransferRequest& request, curl_slist* headers);
    CURLcode drive(CURL* easy);
    void call_hooks();
    void start_body();
    void take(const char* data, std::size_t size);
    [[noreturn]] void fail(CURLcode code, long status, const std::string& url) const;

    CurlSession& session_;
    const ClientOptions& options_;
    const RequestHooks& hooks_;
    std::string call_;
    CURL* easy_ = nullptr;  // the handle of the exchange under way
    std::size_t max_body_bytes_ = 0;
    const BodyWriter* sink_ = nullptr;
    BodyTarget target_ = BodyTarget::text;
    std::string body_;
    std::uint64_t received_ = 0;  // decoded body bytes of the reply under way
    std::uint64_t announced_size_ = 0;  // Content-Length of the reply, 0 when unknown
    bool too_large_ = false;
    std::exception_ptr write_failure_;
    std::chrono::steady_clock::time_point last_hook_call_{};
    char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace qel::service
