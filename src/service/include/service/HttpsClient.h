#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qel::service {

class TextMemberReply;

using nlohmann::ordered_json;

// A failed request. The message says which call failed and how (HTTP status,
// curl error, a reply that is not JSON) and never holds a request body,
// password or token.
class ServiceError : public std::runtime_error {
public:
    // What a caller that may try again needs to know about a failure.
    struct Details {
        long http_status = 0;  // the reply's status; 0 when no reply came
        bool transient = false;
        std::optional<std::chrono::seconds> retry_after;  // the reply's Retry-After
    };

    using std::runtime_error::runtime_error;
    ServiceError(const std::string& message, Details details) : std::runtime_error(message), details_(details) {}
    // A POST answered with a status that may pass, and its reply read as JSON:
    // the answer once the tries are used up (with_retries).
    ServiceError(const std::string& message, Details details, ordered_json reply);
    // The same for a reply read with one member kept as text.
    ServiceError(const std::string& message, Details details, TextMemberReply reply);

    long http_status() const { return details_.http_status; }
    // True when the same request may succeed later: the connection was reset
    // or cut short, the request timed out, or the reply was HTTP 429, 502, 503
    // or 504.
    bool is_transient() const { return details_.transient; }
    std::optional<std::chrono::seconds> retry_after() const { return details_.retry_after; }
    // The reply that came with the failure, read as JSON; null when none did.
    const std::shared_ptr<const ordered_json>& reply() const { return reply_; }
    // The same, read with one member kept as text (post_json_keeping_text).
    const std::shared_ptr<const TextMemberReply>& text_member_reply() const { return text_member_reply_; }

private:
    Details details_;
    std::shared_ptr<const ordered_json> reply_;  // shared: an exception is copied
    std::shared_ptr<const TextMemberReply> text_member_reply_;
};

// Takes a reply body piece by piece, in order, as it arrives.
using BodyWriter = std::function<void(std::string_view bytes)>;

// What the caller of one request hears while that request waits. Both are
// called from the waiting loop (about every 20 ms, between polls of the
// transfer, never from inside a curl callback), so a GUI can keep painting
// itself; an exception from either ends the request and propagates.
struct RequestHooks {
    std::function<void()> on_wait;
    // Bytes of the reply body received so far, and its announced size (0 when
    // the server did not announce one).
    std::function<void(std::uint64_t received, std::uint64_t total)> on_progress;
};

struct ClientOptions {
    std::string service_root;  // "https://host[:port]", no trailing slash
    std::optional<std::filesystem::path> extra_ca_file;  // trusted besides the system's CAs (tests, demo)
    long connect_timeout_seconds = 15;
    long low_speed_seconds = 30;  // abort when slower than 1 byte/s for this long
    int max_redirects = 5;
    std::size_t max_body_bytes = 512u * 1024u * 1024u;  // cap on a decoded media body
    std::size_t max_json_bytes = 64u * 1024u * 1024u;  // cap on a decoded JSON reply
};

// The JSON text of a request body. Throws ServiceError naming `call` when the
// body holds text that is not UTF-8.
std::string request_body_text(const ordered_json& body, const std::string& call);

class HttpTransport;

// HTTPS client on libcurl: one connection kept for the client's life, so
// consecutive requests to an origin share one TLS connection; certificates
// always verified, redirects followed to https only, no cookies kept between
// requests, proxies taken from the standard environment variables. Making a
// client costs next to nothing: libcurl lives in a plugin of its own
// (libqel-curl.so) that the first request loads, and libcurl's global set-up,
// its handles and the trusted CA text wait for that request too, so a program
// can make its client before its first screen without paying for them.
class HttpsClient {
public:
    explicit HttpsClient(ClientOptions options);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    const std::string& service_root() const { return options_.service_root; }

    // POSTs `body` (members in their order) to root + path; the reply is read
    // as JSON whatever the HTTP status (at most max_json_bytes, nested at most
    // 256 deep). A status that may pass (429, 502, 503, 504) is a transient
    // ServiceError whatever the body says, so that the request is tried again;
    // the reply goes with it when it is JSON (ServiceError::reply), to be the
    // answer once the tries are used up. `call` names the call in errors.
    ordered_json post_json(const std::string& path, const ordered_json& body, const std::string& call,
                           const RequestHooks& hooks = {});
    // The same with a body already written as JSON text, sent as it is.
    ordered_json post_json_text(const std::string& path, const std::string& body_text, const std::string& call,
                                const RequestHooks& hooks = {});
    // The same as post_json, with the reply's top-level member `text_member`
    // kept as the reply's text instead of a tree (TextMemberReply.h).
    TextMemberReply post_json_keeping_text(const std::string& path, const ordered_json& body, const std::string& call,
                                           std::string_view text_member, const RequestHooks& hooks = {});

    // GETs root + path as bytes; a final status from 400 to 599 is a failure.
    std::string get_bytes(const std::string& path, const std::string& call, const RequestHooks& hooks = {});

    // GETs root + path like get_bytes but hands the body to `write` piece by
    // piece as it arrives, never holding all of it: only the body of the final
    // reply (not that of a redirect followed, nor that of a failure). When the
    // request fails after some pieces, they are an incomplete body for the
    // caller to discard. An exception from `write` ends the request and
    // propagates.
    void get_streamed(const std::string& path, const std::string& call, const BodyWriter& write,
                      const RequestHooks& hooks = {});

    // TCP connections opened so far (each one a TLS handshake).
    std::size_t connections_opened() const;

private:
    // The transport, made at the first request; a failure to make it (the
    // plugin cannot be loaded, libcurl cannot start) is a ServiceError naming
    // `call`.
    HttpTransport& transport(const std::string& call);

    ClientOptions options_;
    std::unique_ptr<HttpTransport> transport_;  // made at the first request
};

}  // namespace qel::service
