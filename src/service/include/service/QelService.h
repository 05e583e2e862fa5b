#pragma once

#include "service/HttpsClient.h"
#include "service/JsonText.h"

#include <string>

namespace qel::service {

struct Credentials;
class TextMemberReply;

// The data service's calls, bodies built with their members in wire order.
// Each call takes the hooks of its own wait (HttpsClient.h).
class QelService {
public:
    explicit QelService(HttpsClient& client) : client_(client) {}

    HttpsClient& client() { return client_; }

    ordered_json sign_in(const std::string& account, const std::string& password, const std::string& uuid,
                         const RequestHooks& hooks = {});
    ordered_json list_edits(const Credentials& credentials, const RequestHooks& hooks = {});
    // `chart_data` is sent as it is, as the body's first member.
    ordered_json update_edit(const ordered_json& edit_id, const JsonText& chart_data, const Credentials& credentials,
                             const RequestHooks& hooks = {});
    // The reply's chart data is kept as its text (Replies.h).
    TextMemberReply view_chart(const ordered_json& edit_id, const Credentials& credentials,
                               const RequestHooks& hooks = {});
    // GET of "/" + a song record's media path, joined as text.
    std::string download_media(const std::string& media_path, const RequestHooks& hooks = {});
    // The same GET, its body handed to `write` piece by piece as it arrives
    // (HttpsClient::get_streamed).
    void download_media_to(const std::string& media_path, const BodyWriter& write, const RequestHooks& hooks = {});

private:
    HttpsClient& client_;
};

}  // namespace qel::service
