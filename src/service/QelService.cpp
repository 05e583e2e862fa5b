#include "service/QelService.h"

namespace qel::service {
namespace {

constexpr int api_version = 6;

}  // namespace

ordered_json QelService::sign_in(const std::string& account, const std::string& password, const std::string& uuid)
{
    ordered_json body = ordered_json::object();
    body["account"] = account;
    body["password"] = password;
    body["uuid"] = uuid;
    body["apiVersion"] = api_version;
    return client_.post_json("/sign/in", body, "sign-in");
}

ordered_json QelService::list_edits(const ordered_json& auth_token, const ordered_json& auth_gamer)
{
    ordered_json body = ordered_json::object();
    body["apiVersion"] = api_version;
    body["auth_token"] = auth_token;
    body["auth_gamer"] = auth_gamer;
    body["gamer_id"] = auth_gamer;
    return client_.post_json("/edit/list", body, "edit list");
}

ordered_json QelService::update_edit(const ordered_json& edit_id, const ordered_json& chart_data,
                                     const ordered_json& auth_gamer, const ordered_json& auth_token)
{
    const std::string path = "//edit/update/" + id_text(edit_id);
    ordered_json body = ordered_json::object();
    body["chart_data"] = chart_data;
    body["apiVersion"] = api_version;
    body["auth_gamer"] = auth_gamer;
    body["auth_token"] = auth_token;
    return client_.post_json(path, body, "edit update");
}

ordered_json QelService::view_chart(const ordered_json& edit_id, const ordered_json& auth_gamer,
                                    const ordered_json& auth_token)
{
    const std::string path = "/chart/" + id_text(edit_id) + "/view";
    ordered_json body = ordered_json::object();
    body["apiVersion"] = api_version;
    body["auth_gamer"] = auth_gamer;
    body["auth_token"] = auth_token;
    return client_.post_json(path, body, "chart view");
}

std::string QelService::download_media(const std::string& media_path)
{
    return client_.get_bytes("/" + media_path, "media download");
}

}  // namespace qel::service
