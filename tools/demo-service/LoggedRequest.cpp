/*
 * Tells what a logged request was for and gives access to its headers and body. The kind is worked
 * out from method and path at each call, not stored, and kind_name() turns it into the word used
 * in the log file.
 */
#include "demo/DemoService.h"

#include <strings.h>

#include <regex>

namespace qel::demo {

const char* kind_name(RequestKind kind) {
    switch (kind) {
    case RequestKind::sign_in:
        return "sign-in";
    case RequestKind::edit_list:
        return "list";
    case RequestKind::chart_view:
        return "chart-view";
    case RequestKind::edit_update:
        return "update";
    case RequestKind::media:
        return "media";
    case RequestKind::other:
        break;
    }
    return "other";
}

std::optional<std::string> LoggedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

ordered_json LoggedRequest::json() const { return ordered_json::parse(body); }

RequestKind LoggedRequest::kind() const {
    static const std::regex view_path("/chart/[^/]+/view");
    static const std::string redirected = "/redirected";
    // The query goes first, then each leading "/redirected": "/redirected/redirected/sign/in?x=1"
    // is judged as "/sign/in".
    std::string served = path.substr(0, path.find('?'));
    while (served.rfind(redirected, 0) == 0) served.erase(0, redirected.size());
    if (method == "GET") return RequestKind::media;  // the service serves nothing but media files on GET
    if (method != "POST") return RequestKind::other;
    if (served == "/sign/in") return RequestKind::sign_in;
    if (served == "/edit/list") return RequestKind::edit_list;
    // The double slash is part of the path; with a single one the request counts as other.
    if (served.rfind("//edit/update/", 0) == 0) return RequestKind::edit_update;
    // The whole path must match, with exactly one segment between "/chart/" and "/view".
    if (std::regex_match(served, view_path)) return RequestKind::chart_view;
    return RequestKind::other;
}

}  // namespace qel::demo
