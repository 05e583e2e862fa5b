#pragma once

#include "service/HttpsClient.h"
#include "service/JsonText.h"

#include <string>

namespace qel::service {

// The data service's calls, bodies built with their members in wire order.
// Each call takes the hooks of its own wait (HttpsClient.h).
class QelService {
public:
    explicit QelService(HttpsClient& client) : client_(client) {}

    HttpsClient& client() { return client_; }

    ordered_json sign_in(const std::string& account, const std::string& password, const std::string& uuid,
                         const RequestHooks& hooks = {});
    ordered_json list_edits(const ordered_json& auth_token, const ordered_json& auth_gamer,
                            const RequestHooks& hooks = {});
    // `chart_data` is sent as it is, as the body's first member.
    ordered_json update_edit(const ordered_json& edit_id, const JsonText& chart_data, const ordered_json& auth_gamer,
                             const ordered_json& auth_token, const RequestHooks& hooks = {});
    ordered_json view_chart(const ordered_json& edit_id, const ordered_json& auth_gamer, const ordered_json& auth_token,
                            const RequestHooks& hooks = {});
    // GET of "/" + a song record's media path, joined as text.
    std::string download_media(const std::string& media_path, const RequestHooks& hooks = {});

private:
    HttpsClient& client_;
};

// The service's "success" test: false, null, 0 and empty texts, arrays and
// objects refuse; anything else succeeds. A missing member is an error.
bool counts_as_success(const ordered_json& reply);

// A new random version-4 UUID, lowercase canonical form.
std::string make_uuid_v4();

// The text form of an id: a text unchanged, a whole number in decimal digits.
std::string id_text(const ordered_json& id);

// An id as one segment of a request path: a whole number in decimal digits;
// a text with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded, and "."
// or ".." as "%2E" or "%2E%2E", so that no id can add a segment, a query or a
// header line to the request, or climb out of its place in the path.
std::string id_path_segment(const ordered_json& id);

}  // namespace qel::service
