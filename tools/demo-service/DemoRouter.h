#pragma once

#include "DemoCalls.h"
#include "DemoMediaFiles.h"
#include "demo/DemoService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::demo {

// A reply ready to be written: body already content-coded when asked for.
struct HttpReply {
    int status = 200;
    std::string content_type;
    std::shared_ptr<const std::string> body;  // shared, so a large music file is never copied
    std::vector<std::pair<std::string, std::string>> headers;
    std::string head{};  // sent before `body`: the body on the wire is head + *body
    // The connection is cut after this many bytes of the body (which is announced whole).
    std::optional<std::size_t> cut_after{};
    // > 0: the body stops after this many bytes until wait_for_release()
    // returns (false: give the rest up, the service stops).
    std::size_t held_after_bytes = 0;
    std::function<bool()> wait_for_release{};
};

// Decides the reply to one request: the failure switches first, then the
// service's calls and media files.
class DemoRouter {
public:
    DemoRouter(DemoData& data, const DemoMediaFiles& media);

    void set_port(std::uint16_t port) { port_ = port; }
    HttpReply route(const LoggedRequest& request, const Failures& failures);

private:
    HttpReply served_reply(const std::string& path, const LoggedRequest& request, const Failures& failures);
    std::optional<HttpReply> switched_reply(const std::string& path, bool is_post, const Failures& failures) const;
    HttpReply redirect(const std::string& path, const RedirectRule& rule) const;
    HttpReply call_reply(const std::string& path, const LoggedRequest& request, const Failures& failures);
    HttpReply media_reply(const std::string& path) const;

    DemoData& data_;
    DemoCalls calls_;
    const DemoMediaFiles& media_;
    std::uint16_t port_ = 0;
};

}  // namespace qel::demo
