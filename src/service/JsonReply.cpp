#include "JsonReply.h"
#include <nlohmann/json.hpp>

namespace qel::service {

int json_nesting_depth(const std::string& text, int stop_above) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Stops at the first level past the limit: with stop_above at 256, the 257th nested
            // bracket returns 257 and the rest is not read.
            if (++depth > deepest && (deepest = depth) > stop_above) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not push the depth below 0, or it would hide later
            // nesting: "]]][[" counts as 2.
            --depth;
        }
    }
    return deepest;
}

namespace {

ordered_json parse_checked(const std::string& body, const std::string& call, long status,
                           const ordered_json::parser_callback_t& callback) {
    const std::string http = " (HTTP " + std::to_string(status) + ")";
    if (json_nesting_depth(body, max_reply_depth) > max_reply_depth)
        throw ServiceError(call + ": reply nests arrays and objects more than " + std::to_string(max_reply_depth) +
                           " levels deep" + http);
    try {
        return ordered_json::parse(body, callback);
    } catch (const nlohmann::json::exception&) {
        // A syntax error, or a number beyond what a double holds ("1e999").
        throw ServiceError(call + ": reply is not JSON" + http);
    }
}

}  // namespace

ordered_json parse_json_reply(const std::string& body, const std::string& call, long status) {
    return parse_checked(body, call, status, nullptr);
}

// The parser asks the callback about every value before it builds it. From the
// left-out member's key to the next key of the top object (or its end) every
// event belongs to that member's value and is refused, so that none of it is
// built; the member's key is refused too, so that no place is made for it.
ordered_json parse_json_reply(const std::string& body, const std::string& call, long status,
                              std::string_view left_out) {
    bool leaving_out = false;
    return parse_checked(body, call, status, [&](int depth, ordered_json::parse_event_t event, ordered_json& parsed) {
        if (depth == 0) return true;
        if (depth == 1 && event == ordered_json::parse_event_t::key)
            leaving_out = parsed.get_ref<const std::string&>() == left_out;
        return !leaving_out;
    });
}

}  // namespace qel::service
