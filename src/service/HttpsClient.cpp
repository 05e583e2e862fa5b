#include "service/HttpsClient.h"

#include "service/CurlSession.h"
#include "service/CurlTransfer.h"
#include "service/JsonReply.h"
#include "service/Origin.h"

namespace qel::service {
namespace {

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Follows redirects by hand so that each hop can be checked before anything
// is sent: https only, a bounded number, and a POST (which carries the
// credentials in its body) resent only within the service root's origin.
// 301/302/303 turn a POST into a GET without body, as browsers do; that GET
// carries nothing secret and may go to any https origin.
TransferReply exchange(CurlSession& session, const ClientOptions& options, const RequestHooks& hooks,
                       const std::string& call, TransferRequest& request) {
    const auto root_origin = origin_of(options.service_root);
    if (!root_origin) throw ServiceError(call + ": the service root is not a URL: " + options.service_root);
    CurlTransfer transfer(session, options, hooks, call);
    for (int redirects = 0;; ++redirects) {
        TransferReply reply = transfer.run(request);
        if (!is_redirect(reply.status) || reply.redirect_url.empty()) return reply;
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

}  // namespace

HttpsClient::HttpsClient(ClientOptions options)
    : options_(std::move(options)), session_(std::make_unique<CurlSession>(options_)) {}

HttpsClient::~HttpsClient() = default;

std::size_t HttpsClient::connections_opened() const { return session_->connections_opened(); }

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
    const TransferReply reply = exchange(*session_, options_, hooks, call, request);
    return parse_json_reply(reply.body, call, reply.status);
}

std::string HttpsClient::get_bytes(const std::string& path, const std::string& call, const RequestHooks& hooks) {
    TransferRequest request{options_.service_root + path, nullptr, options_.max_body_bytes};
    TransferReply reply = exchange(*session_, options_, hooks, call, request);
    // Names the last hop, which may be a signed URL: origin and path only.
    if (reply.status >= 400 && reply.status <= 599)
        throw ServiceError(call + ": " + url_for_message(request.url) + " answered HTTP " +
                           std::to_string(reply.status));
    return std::move(reply.body);
}

}  // namespace qel::service
