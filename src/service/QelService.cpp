#include "service/QelService.h"
#include "service/Credentials.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/TextMemberReply.h"

#include "PercentEncoding.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace qel::service {
namespace {

constexpr int api_version = 6;

}  // namespace

ordered_json QelService::sign_in(const std::string& account, const std::string& password, const std::string& uuid,
                                 const RequestHooks& hooks) {
    ordered_json body = ordered_json::object();
    body["account"] = account;
    body["password"] = password;
    body["uuid"] = uuid;
    body["apiVersion"] = api_version;
    return client_.post_json("/sign/in", body, "sign-in", hooks);
}

ordered_json QelService::list_edits(const Credentials& credentials, const RequestHooks& hooks) {
    ordered_json body = ordered_json::object();
    body["apiVersion"] = api_version;
    body["auth_token"] = credentials.auth_token;
    body["auth_gamer"] = credentials.auth_gamer;
    body["gamer_id"] = credentials.auth_gamer;
    return client_.post_json("/edit/list", body, "edit list", hooks);
}

// The chart data can be megabytes: its text goes into the body as it is,
// followed by the other members as the tree of them is written.
ordered_json QelService::update_edit(const ordered_json& edit_id, const JsonText& chart_data,
                                     const Credentials& credentials, const RequestHooks& hooks) {
    const std::string path = "//edit/update/" + id_path_segment(edit_id);
    ordered_json others = ordered_json::object();
    others["apiVersion"] = api_version;
    others["auth_gamer"] = credentials.auth_gamer;
    others["auth_token"] = credentials.auth_token;
    const std::string others_text = request_body_text(others, "edit update");  // {"apiVersion":...}
    constexpr std::string_view first_member = R"({"chart_data":)";
    std::string body;
    body.reserve(first_member.size() + chart_data.text.size() + others_text.size());
    body.append(first_member).append(chart_data.text).append(1, ',').append(others_text, 1);
    return client_.post_json_text(path, body, "edit update", hooks);
}

TextMemberReply QelService::view_chart(const ordered_json& edit_id, const Credentials& credentials,
                                       const RequestHooks& hooks) {
    const std::string path = "/chart/" + id_path_segment(edit_id) + "/view";
    ordered_json body = ordered_json::object();
    body["apiVersion"] = api_version;
    body["auth_gamer"] = credentials.auth_gamer;
    body["auth_token"] = credentials.auth_token;
    return client_.post_json_keeping_text(path, body, "chart view", chart_view_text_member, hooks);
}

namespace {

// The media path goes on the wire as it comes, except for the bytes a URL path
// cannot carry (a blank, '?', '#', controls, non-ASCII, ...), which are
// percent-encoded so that they reach the service as part of the path instead
// of failing the request or turning into a query or fragment.
std::string url_path(const std::string& path) { return percent_encode(path, "!$&'()*+,;=:@/%"); }

}  // namespace

std::string QelService::download_media(const std::string& media_path, const RequestHooks& hooks) {
    return client_.get_bytes("/" + url_path(media_path), "media download", hooks);
}

void QelService::download_media_to(const std::string& media_path, const BodyWriter& write, const RequestHooks& hooks) {
    client_.get_streamed("/" + url_path(media_path), "media download", write, hooks);
}

}  // namespace qel::service
