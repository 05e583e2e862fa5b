#pragma once

#include "service/HttpsClient.h"

#include <string>
#include <string_view>

namespace qel::service {

// Deepest nesting of arrays and objects that a reply may have. Deeper texts
// are refused before any tree is built: the library's tree code recurses
// (copies, dumps), so a reply nested 100,000 deep would overflow the stack.
inline constexpr int max_reply_depth = 256;

// The reply body of `call` as JSON; throws ServiceError naming the call when
// it is not JSON or nests arrays and objects deeper than max_reply_depth.
ordered_json parse_json_reply(const std::string& body, const std::string& call, long status);
// The same with every member named `left_out` of the top object left out of
// the tree: its value is checked as JSON, as the rest is, but never built.
ordered_json parse_json_reply(const std::string& body, const std::string& call, long status, std::string_view left_out);

// How deep `text` nests arrays and objects, counted outside strings. Equals
// the parser's depth over every prefix that the parser accepts.
int json_nesting_depth(const std::string& text, int stop_above);

}  // namespace qel::service
