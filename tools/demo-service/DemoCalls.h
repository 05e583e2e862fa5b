#pragma once

#include "DemoData.h"

#include <optional>
#include <string>

namespace qel::demo {

struct CallReply {
    int status = 200;
    ordered_json body;
};

// The service's four POST calls, answered from the store the way the real
// service does: bodies checked, credentials checked against issued tokens,
// refusals as {"success": false, "error": ...} with a fitting HTTP status.
class DemoCalls {
public:
    explicit DemoCalls(DemoData& data) : data_(data) {}

    // The reply to a POST of `body` to `path`, or nullopt when no call has that path.
    std::optional<CallReply> answer(const std::string& path, const std::string& body, bool refuse_sign_in,
                                    bool refuse_update);

private:
    CallReply sign_in(const ordered_json& body, bool refuse);
    CallReply list(const ordered_json& body);
    CallReply update(std::int64_t edit_id, const ordered_json& body, bool refuse);
    CallReply view(std::int64_t edit_id, const ordered_json& body);
    // The signed-in gamer's edit, or the refusal to send instead.
    std::optional<CallReply> check_owner(std::int64_t edit_id, const ordered_json& body, ordered_json& edit);
    std::optional<CallReply> check_credentials(const ordered_json& body, std::int64_t& gamer);

    DemoData& data_;
};

}  // namespace qel::demo
