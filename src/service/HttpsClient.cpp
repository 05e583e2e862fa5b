#include "service/HttpsClient.h"

#include "CurlSession.h"
#include "CurlTransfer.h"
#include "JsonReply.h"
#include "Origin.h"

namespace qel::service {
namespace {

// Follows redirects by hand so that each hop can be checked before anything
// is sent: https only, a bounded number, and a POST (which carries the
// credentials in its body) resent only within the service root's origin.
// A POST answered with 301, 302 or 303 is followed by a GET without body;
// that GET carries nothing secret and may go to any https origin.
TransferReply exchange(CurlSession& session, const ClientOptions& options, const RequestHooks& hooks,
                       const std::string& call, TransferRequest& request) {
    const auto root_origin = origin_of(options.service_root);
    if (!root_origin) throw ServiceError(call + ": the service root is not a URL: " + options.service_root);
    CurlTransfer transfer(session, options, hooks, call);
    for (int redirects = 0;; ++redirects) {
        TransferReply reply = transfer.run(request);
        if (!is_redirect_status(reply.status) || reply.redirect_url.empty()) return reply;
        const std::string http = " (HTTP " + std::to_string(reply.status) + ")";
        if (redirects >= options.max_redirects)
            throw ServiceError(call + ": more than " + std::to_string(options.max_redirects) + " redirects" + http);
        const auto target = origin_of(reply.redirect_url);
        if (!target || target->scheme != "https")
            throw ServiceError(call + ": refused a redirect to a location that is not https" +
                               (target ? " (" + target->text() + ")" : std::string()) + http);
        if (request.body && (reply.status == 307 || reply.status == 308) && *target != *root_origin)
            throw ServiceError(call + ": refused to resend the request to another origin (" + target->text() + ")" +
                               http);
        if (reply.status != 307 && reply.status != 308) request.body = nullptr;
        request.url = reply.redirect_url;
    }
}

ServiceError::Details details_of(const TransferReply& reply) {
    return {reply.status, is_transient_status(reply.status), reply.retry_after};
}

// A final status from 400 to 599 ends a download as a failure. Names the last
// hop, which may be a signed URL: origin and path only.
void check_download_status(const TransferReply& reply, const TransferRequest& request, const std::string& call) {
    if (reply.status >= 400 && reply.status <= 599)
        throw ServiceError(
            call + ": " + url_for_message(request.url) + " answered HTTP " + std::to_string(reply.status),
            details_of(reply));
}

}  // namespace

HttpsClient::HttpsClient(ClientOptions options) : options_(std::move(options)) {}

HttpsClient::~HttpsClient() = default;

std::size_t HttpsClient::connections_opened() const { return session_ ? session_->connections_opened() : 0; }

CurlSession& HttpsClient::session(const std::string& call) {
    if (session_) return *session_;
    try {
        session_ = std::make_unique<CurlSession>(options_);
    } catch (const ServiceError& error) {
        throw ServiceError(call + ": " + error.what());
    }
    return *session_;
}

std::string request_body_text(const ordered_json& body, const std::string& call) {
    try {
        return body.dump();
    } catch (const nlohmann::json::type_error&) {
        // The library's message would quote the offending bytes of the body.
        throw ServiceError(call + ": the request body holds text that is not UTF-8");
    }
}

ordered_json HttpsClient::post_json(const std::string& path, const ordered_json& body, const std::string& call,
                                    const RequestHooks& hooks) {
    return post_json_text(path, request_body_text(body, call), call, hooks);
}

ordered_json HttpsClient::post_json_text(const std::string& path, const std::string& body_text, const std::string& call,
                                         const RequestHooks& hooks) {
    TransferRequest request{options_.service_root + path, &body_text, options_.max_json_bytes};
    const TransferReply reply = exchange(session(call), options_, hooks, call, request);
    try {
        return parse_json_reply(reply.body, call, reply.status);
    } catch (const ServiceError& error) {
        // An overloaded server or proxy answers with a page of its own.
        throw ServiceError(error.what(), details_of(reply));
    }
}

std::string HttpsClient::get_bytes(const std::string& path, const std::string& call, const RequestHooks& hooks) {
    TransferRequest request{options_.service_root + path, nullptr, options_.max_body_bytes};
    TransferReply reply = exchange(session(call), options_, hooks, call, request);
    check_download_status(reply, request, call);
    return std::move(reply.body);
}

void HttpsClient::get_streamed(const std::string& path, const std::string& call, const BodyWriter& write,
                               const RequestHooks& hooks) {
    TransferRequest request{options_.service_root + path, nullptr, options_.max_body_bytes, &write};
    const TransferReply reply = exchange(session(call), options_, hooks, call, request);
    check_download_status(reply, request, call);
    // A redirect status without a target to follow is a final reply: its body
    // was held back in case it was not.
    if (!reply.body.empty()) write(reply.body);
}

}  // namespace qel::service
