#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qel::service {

using nlohmann::ordered_json;

// A JSON reply read as a tree but for one top-level member, whose value stays
// the reply's own text: a member too large to be worth a tree (the chart
// view's chart data), for a reader that reads it from its text. The whole
// reply is still checked as JSON.
class TextMemberReply {
public:
    // Reads `body`, the reply of `call` (HTTP `status`), as parse_json_reply
    // does: throws ServiceError naming the call when it is not JSON or nests
    // too deep. Every member named `member` of the top object is left out of
    // value(); the last one's value is member_text().
    TextMemberReply(std::string body, std::string_view member, const std::string& call, long status);

    // The reply without the member.
    const ordered_json& value() const { return value_; }

    // The member's value as it stands in the reply's text (a view into this
    // reply); nullopt when the reply is no object or has no such member.
    std::optional<std::string_view> member_text() const;

private:
    std::string body_;
    ordered_json value_;
    std::size_t member_offset_ = std::string::npos;  // npos: no member
    std::size_t member_size_ = 0;
};

}  // namespace qel::service
