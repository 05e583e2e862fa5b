/*
 * Turns a reply body into a JSON tree after a scan of the text has bounded its nesting. The scan
 * is a loop that keeps only a counter, so its own stack use does not grow with the depth it
 * measures.
 */
#include "JsonReply.h"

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

ordered_json parse_json_reply(const std::string& body, const std::string& call, long status) {
    const std::string http = " (HTTP " + std::to_string(status) + ")";
    if (json_nesting_depth(body, max_reply_depth) > max_reply_depth)
        throw ServiceError(call + ": reply nests arrays and objects more than " + std::to_string(max_reply_depth) +
                           " levels deep" + http);
    try {
        return ordered_json::parse(body);
    } catch (const nlohmann::json::exception&) {
        // A syntax error, or a number beyond what a double holds ("1e999").
        throw ServiceError(call + ": reply is not JSON" + http);
    }
}

}  // namespace qel::service
