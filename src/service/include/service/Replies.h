#pragma once

// The members of the service's replies that the programs read, each named in
// one place. Replies stay loose JSON maps; these read them by key and throw
// ReplyError (ReplyRecord.h) naming the call and the member when one is
// missing or of the wrong kind.

#include "service/TextMemberReply.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace qel::service {

struct Credentials;

using nlohmann::ordered_json;

// The sign-in reply (one that counts as a success): the account's
// `username`, and the credentials (`auth_token`, the account's `id`).
const std::string& signed_in_username(const ordered_json& reply);
Credentials signed_in_credentials(const ordered_json& reply);

// The edit list reply: `songs` (any kind; read by song id) and `charts`
// (an array of edit records).
const ordered_json& listed_songs(const ordered_json& reply);
const ordered_json& listed_edits(const ordered_json& reply);
// An edit record's `id`, of any kind, as requests take it.
const ordered_json& edit_id(const ordered_json& edit_record);

// The chart view reply: its edit record (`chart`) and song record (`song`),
// both objects, and its `chart_data`, of any kind. The chart data is kept as
// the reply's text (TextMemberReply.h) for the streaming chart data reader,
// never built into a tree; the records are read from the reply's value().
inline constexpr std::string_view chart_view_text_member = "chart_data";
const ordered_json& viewed_edit(const ordered_json& reply);
const ordered_json& viewed_song(const ordered_json& reply);
// Its edit record's `meter` and `edit_style`, of any kind.
const ordered_json& viewed_meter(const ordered_json& reply);
const ordered_json& viewed_style(const ordered_json& reply);
// The chart data's JSON text, a view into `view`.
std::string_view viewed_chart_data_text(const TextMemberReply& view);
// The text of a chart view reply, read as QelService::view_chart reads it.
TextMemberReply read_chart_view(std::string body, long status = 200);
// A song record's media paths, texts: `music` and `cover`.
const std::string& song_music_path(const ordered_json& song_record);
const std::string& song_cover_path(const ordered_json& song_record);

}  // namespace qel::service
