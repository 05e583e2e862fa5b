#include "service/HttpsClient.h"

#include "HttpTransport.h"
#include "JsonReply.h"
#include "TransportPlugin.h"
#include "service/TextMemberReply.h"

#include <nlohmann/json.hpp>

namespace qel::service {

ServiceError::ServiceError(const std::string& message, Details details, ordered_json reply)
    : std::runtime_error(message), details_(details), reply_(std::make_shared<const ordered_json>(std::move(reply))) {}

ServiceError::ServiceError(const std::string& message, Details details, TextMemberReply reply)
    : std::runtime_error(message),
      details_(details),
      text_member_reply_(std::make_shared<const TextMemberReply>(std::move(reply))) {}

HttpsClient::HttpsClient(ClientOptions options) : options_(std::move(options)) {}

HttpsClient::~HttpsClient() = default;

// Asking for the count does not make a transport; before the first request it is 0.
std::size_t HttpsClient::connections_opened() const { return transport_ ? transport_->connections_opened() : 0; }

// If making the transport throws, transport_ stays null and the next request tries again.
HttpTransport& HttpsClient::transport(const std::string& call) {
    if (transport_) return *transport_;
    try {
        transport_ = make_transport(options_);
    } catch (const ServiceError& error) {
        throw ServiceError(call + ": " + error.what());
    }
    return *transport_;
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

namespace {

// `read` reads the reply's body; a reply that is not JSON fails with what a
// caller that may try again needs to know.
template <typename Read>
auto read_json_reply(TransferReply& reply, const std::string& call, const Read& read) {
    const ServiceError::Details details{reply.status, is_transient_status(reply.status), reply.retry_after};
    auto json = [&] {
        try {
            return read(reply);
        } catch (const ServiceError& error) {
            // An overloaded server or proxy answers with a page of its own.
            throw ServiceError(error.what(), details);
        }
    }();
    if (!details.transient) return json;
    // An overloaded service may say so in JSON too ({"success":false}): the
    // request is tried again all the same, and the reply kept for the end.
    throw ServiceError(call + ": the service answered HTTP " + std::to_string(reply.status), details, std::move(json));
}

}  // namespace

ordered_json HttpsClient::post_json_text(const std::string& path, const std::string& body_text, const std::string& call,
                                         const RequestHooks& hooks) {
    TransferReply reply =
        transport(call).exchange({options_.service_root + path, &body_text, options_.max_json_bytes}, hooks, call);
    return read_json_reply(reply, call,
                           [&](const TransferReply& r) { return parse_json_reply(r.body, call, r.status); });
}

TextMemberReply HttpsClient::post_json_keeping_text(const std::string& path, const ordered_json& body,
                                                    const std::string& call, std::string_view text_member,
                                                    const RequestHooks& hooks) {
    const std::string body_text = request_body_text(body, call);
    TransferReply reply =
        transport(call).exchange({options_.service_root + path, &body_text, options_.max_json_bytes}, hooks, call);
    return read_json_reply(
        reply, call, [&](TransferReply& r) { return TextMemberReply(std::move(r.body), text_member, call, r.status); });
}

std::string HttpsClient::get_bytes(const std::string& path, const std::string& call, const RequestHooks& hooks) {
    // A final status from 400 to 599 throws inside exchange, so the body of such a reply is not
    // returned as data.
    return transport(call).exchange({options_.service_root + path, nullptr, options_.max_body_bytes}, hooks, call).body;
}

void HttpsClient::get_streamed(const std::string& path, const std::string& call, const BodyWriter& write,
                               const RequestHooks& hooks) {
    const TransferReply reply =
        transport(call).exchange({options_.service_root + path, nullptr, options_.max_body_bytes, &write}, hooks, call);
    // A redirect status without a target to follow is a final reply: its body
    // was held back in case it was not.
    if (!reply.body.empty()) write(reply.body);
}

}  // namespace qel::service
