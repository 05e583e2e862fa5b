#include "CurlTransport.h"

#include "CurlTransfer.h"
#include "Origin.h"

namespace qel::service {

TransferReply CurlTransport::exchange(TransferRequest request, const RequestHooks& hooks, const std::string& call) {
    const bool download = request.body == nullptr;  // a POST may turn into a GET on its way
    TransferReply reply = follow_redirects(request, hooks, call);
    // A download's failure names the last hop, which may be a signed URL:
    // origin and path only.
    if (download && reply.status >= 400 && reply.status <= 599)
        throw ServiceError(
            call + ": " + url_for_message(request.url) + " answered HTTP " + std::to_string(reply.status),
            {reply.status, is_transient_status(reply.status), reply.retry_after});
    return reply;
}

TransferReply CurlTransport::follow_redirects(TransferRequest& request, const RequestHooks& hooks,
                                              const std::string& call) {
    const auto root_origin = origin_of(options_.service_root);
    if (!root_origin) throw ServiceError(call + ": the service root is not a URL: " + options_.service_root);
    CurlTransfer transfer(session_, options_, hooks, call);
    for (int redirects = 0;; ++redirects) {
        TransferReply reply = transfer.run(request);
        if (!is_redirect_status(reply.status) || reply.redirect_url.empty()) return reply;
        const std::string http = " (HTTP " + std::to_string(reply.status) + ")";
        if (redirects >= options_.max_redirects)
            throw ServiceError(call + ": more than " + std::to_string(options_.max_redirects) + " redirects" + http);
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

}  // namespace qel::service

// The plugin's one exported symbol (the rest of it is hidden), looked up by
// name when the client loads it.
extern "C" __attribute__((visibility("default"))) qel::service::HttpTransport* qel_make_curl_transport(
    const qel::service::ClientOptions& options) {
    return new qel::service::CurlTransport(options);
}
