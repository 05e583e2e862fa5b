#pragma once

// The seam between the HTTPS client and the plugin that holds libcurl
// (libqel-curl.so, built from curl/). The client loads the plugin at its
// first request, so a program that links the client does not load libcurl
// and its dozens of libraries before it needs them.

#include "service/HttpsClient.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace qel::service {

struct TransferRequest {
    std::string url;
    const std::string* body = nullptr;  // a JSON POST when set, a GET otherwise
    std::size_t max_body_bytes = 0;  // cap on the decoded reply body
    // When set, the body of a reply that is neither a redirect nor a failure
    // (400 to 599) goes here as it arrives instead of into TransferReply::body;
    // a failure's body is dropped, a redirect's is kept in TransferReply::body.
    const BodyWriter* sink = nullptr;
};

struct TransferReply {
    long status = 0;
    std::string body;  // after content codings are undone
    std::string redirect_url;  // absolute target of a redirect reply, empty otherwise
    // The Retry-After header, in seconds from now (given as seconds or as a
    // date); none when it asks for no wait.
    std::optional<std::chrono::seconds> retry_after;
};

// 301, 302, 303, 307 or 308.
inline bool is_redirect_status(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The status of a failure that may pass if the request is made again later.
inline bool is_transient_status(long status) {
    return status == 429 || status == 502 || status == 503 || status == 504;
}

// The connection of one client to the service: made once, used for every
// request of the client, destroyed with it.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // One request with its redirects followed, each hop checked before
    // anything is sent to it. A GET whose final status is from 400 to 599 is
    // a failure; a POST's reply is returned whatever its status. Throws
    // ServiceError naming `call`.
    virtual TransferReply exchange(TransferRequest request, const RequestHooks& hooks, const std::string& call) = 0;

    // TCP connections opened so far (each one a TLS handshake).
    virtual std::size_t connections_opened() const = 0;
};

// The plugin's file, found in the program's library search path, and its one
// exported function: it makes the transport of a client whose options outlive
// it, and throws ServiceError when libcurl cannot make its handles.
inline constexpr const char* transport_plugin_file = "libqel-curl.so";
inline constexpr const char* transport_entry_point = "qel_make_curl_transport";
using MakeTransport = HttpTransport* (*)(const ClientOptions& options);

}  // namespace qel::service
