#pragma once

#include "CurlSession.h"
#include "HttpTransport.h"

namespace qel::service {

// The transport on libcurl: one session for the client's life. Follows
// redirects by hand so that each hop can be checked before anything is sent:
// https only, a bounded number, and a POST (which carries the credentials in
// its body) resent only within the service root's origin. A POST answered
// with 301, 302 or 303 is followed by a GET without body; that GET carries
// nothing secret and may go to any https origin.
class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(const ClientOptions& options) : options_(options), session_(options) {}

    TransferReply exchange(TransferRequest request, const RequestHooks& hooks, const std::string& call) override;
    std::size_t connections_opened() const override { return session_.connections_opened(); }

private:
    TransferReply follow_redirects(TransferRequest& request, const RequestHooks& hooks, const std::string& call);

    const ClientOptions& options_;
    CurlSession session_;
};

}  // namespace qel::service
