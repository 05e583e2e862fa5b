#pragma once

#include "DemoCalls.h"
#include "DemoService.h"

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
    // > 0: the body stops after this many bytes until wait_for_release()
    // returns (false: give the rest up, the service stops).
    std::size_t held_after_bytes = 0;
    std::function<bool()> wait_for_release;
};

// Decides the reply to one request: the failure switches first, then the
// service's calls and media files.
class DemoRouter {
public:
    DemoRouter(DemoData& data, std::shared_ptr<const std::string> music, std::shared_ptr<const std::string> cover);

    void set_port(std::uint16_t port) { port_ = port; }
    HttpReply route(const LoggedRequest& request, const Failures& failures);

private:
    std::optional<HttpReply> switched_reply(const std::string& path, bool is_post, const Failures& failures) const;
    HttpReply redirect(const std::string& path, const RedirectRule& rule) const;
    HttpReply call_reply(const std::string& path, const LoggedRequest& request, const Failures& failures);
    HttpReply media_reply(const std::string& path) const;

    DemoData& data_;
    DemoCalls calls_;
    std::shared_ptr<const std::string> music_;
    std::shared_ptr<const std::string> cover_;
    std::uint16_t port_ = 0;
};

}  // namespace qel::demo
