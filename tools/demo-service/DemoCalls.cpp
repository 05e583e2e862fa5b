/*
 * Answers the demo service's POST calls from DemoData. answer() matches the path, then checks the
 * JSON body and its apiVersion, and only then runs one handler. list goes through
 * check_credentials, update and view through check_owner, which calls check_credentials itself;
 * both return a refusal to send, or nullopt to go on. So a client signs in first and sends the
 * token and gamer id with its later calls.
 */
#include "DemoCalls.h"

#include <regex>

namespace qel::demo {
namespace {

CallReply refusal(int status, const std::string& error) { return {status, {{"success", false}, {"error", error}}}; }

// contains comes first because operator[] on a const JSON object needs the member to exist.
bool is_text(const ordered_json& body, const char* member) { return body.contains(member) && body[member].is_string(); }

// The third group must start with the version digit 4 and the fourth with 8, 9, a or b; capitals
// do not match.
bool is_uuid_v4(const std::string& text) {
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(text, form);
}

bool is_chart_data(const ordered_json& data) {
    return data.is_object() && data.contains("noteData") && data["noteData"].is_array() && !data["noteData"].empty() &&
           data.contains("tracks") && data["tracks"].is_number_integer() && data["tracks"].get<std::int64_t>() > 0;
}

}  // namespace

std::optional<CallReply> DemoCalls::answer(const std::string& path, const std::string& body, bool refuse_sign_in,
                                           bool refuse_update) {
    // At most 15 digits, so that std::stoll below stays in range. The update path matches only
    // with its double slash.
    static const std::regex update_path("//edit/update/([0-9]{1,15})");
    static const std::regex view_path("/chart/([0-9]{1,15})/view");
    std::smatch match;
    const bool is_update = std::regex_match(path, match, update_path);
    if (!is_update && !std::regex_match(path, match, view_path) && path != "/sign/in" && path != "/edit/list")
        return std::nullopt;

    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const ordered_json request = ordered_json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object()) return refusal(400, "the body is not a JSON object");
    if (request.value("apiVersion", ordered_json()) != 6) return refusal(400, "unsupported apiVersion");
    if (path == "/sign/in") return sign_in(request, refuse_sign_in);
    if (path == "/edit/list") return list(request);
    // Only update and view paths get here, so match[1] holds the id, 12 for "/chart/12/view".
    const std::int64_t edit_id = std::stoll(match[1].str());
    return is_update ? update(edit_id, request, refuse_update) : view(edit_id, request);
}

CallReply DemoCalls::sign_in(const ordered_json& body, bool refuse) {
    if (!is_text(body, "account") || !is_text(body, "password") || !is_text(body, "uuid"))
        return refusal(400, "account, password and uuid must be texts");
    if (!is_uuid_v4(body["uuid"].get<std::string>()))
        return refusal(400, "uuid is not a version-4 UUID in lowercase canonical form");
    const auto account = data_.sign_in(body["account"].get<std::string>(), body["password"].get<std::string>());
    // A forced refusal comes after the body checks, so a malformed body still gets 400, and it
    // reads the same as a wrong password.
    if (refuse || !account) return refusal(401, "Invalid username/email or password");
    ordered_json reply{{"success", true},
                       {"account", {{"id", account->id}, {"username", account->username}, {"email", account->email}}},
                       {"auth_token", data_.issue_token(account->id)}};
    return {200, reply};
}

CallReply DemoCalls::list(const ordered_json& body) {
    std::int64_t gamer = 0;
    if (auto refused = check_credentials(body, gamer)) return *refused;
    if (body.value("gamer_id", ordered_json()) != gamer) return refusal(403, "gamer_id must be the signed-in gamer");
    return {200, {{"success", true}, {"songs", data_.songs_of(gamer)}, {"charts", data_.edits_of(gamer)}}};
}

CallReply DemoCalls::update(std::int64_t edit_id, const ordered_json& body, bool refuse) {
    ordered_json edit;
    if (auto refused = check_owner(edit_id, body, edit)) return *refused;
    if (!body.contains("chart_data") || !is_chart_data(body["chart_data"]))
        return refusal(400, "chart_data must be an object with noteData and tracks");
    // Sent with status 200, so only "success" in the body tells the client that nothing was
    // stored.
    if (refuse) return refusal(200, "the edit cannot be changed now");
    data_.set_chart_data(edit_id, body["chart_data"]);
    return {200, {{"success", true}}};
}

CallReply DemoCalls::view(std::int64_t edit_id, const ordered_json& body) {
    ordered_json edit;
    if (auto refused = check_owner(edit_id, body, edit)) return *refused;
    // Songs are keyed by their id as text. A song or chart data that is not found is sent as null.
    const auto song = data_.song(std::to_string(edit["song_id"].get<std::int64_t>()));
    return {200,
            {{"success", true},
             {"chart", edit},
             {"song", song.value_or(ordered_json())},
             {"chart_data", data_.chart_data(edit_id).value_or(ordered_json())}}};
}

std::optional<CallReply> DemoCalls::check_owner(std::int64_t edit_id, const ordered_json& body, ordered_json& edit) {
    std::int64_t gamer = 0;
    // Credentials come before the lookup, so a caller who is not signed in gets 403 even for an
    // unknown id. `edit` is set only on success.
    if (auto refused = check_credentials(body, gamer)) return refused;
    const auto found = data_.edit(edit_id);
    if (!found) return refusal(404, "no such edit");
    if ((*found)["gamer_id"] != gamer) return refusal(403, "the edit belongs to another gamer");
    edit = *found;
    return std::nullopt;
}

std::optional<CallReply> DemoCalls::check_credentials(const ordered_json& body, std::int64_t& gamer) {
    if (!is_text(body, "auth_token") || !body.contains("auth_gamer")) return refusal(403, "not signed in");
    const auto owner = data_.gamer_of_token(body["auth_token"].get<std::string>());
    // The claimed gamer must be the token's owner, given as a number: the text "7" does not equal
    // 7.
    if (!owner || body["auth_gamer"] != *owner) return refusal(403, "not signed in");
    gamer = *owner;
    return std::nullopt;
}

}  // namespace qel::demo
