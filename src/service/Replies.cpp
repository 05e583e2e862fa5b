#include "service/Replies.h"

#include "service/Credentials.h"

#include "service/ReplyRecord.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace qel::service {
namespace {

ReplyRecord sign_in_reply(const ordered_json& reply) { return ReplyRecord(reply, "sign-in", "the reply"); }
ReplyRecord edit_list_reply(const ordered_json& reply) { return ReplyRecord(reply, "edit list", "the reply"); }
ReplyRecord chart_view_reply(const ordered_json& reply) { return ReplyRecord(reply, "chart view", "the reply"); }
ReplyRecord song_record(const ordered_json& song) { return ReplyRecord(song, "chart view", "the \"song\" record"); }

}  // namespace

const std::string& signed_in_username(const ordered_json& reply) {
    return sign_in_reply(reply).record("account").text("username");
}

Credentials signed_in_credentials(const ordered_json& reply) {
    const ReplyRecord record = sign_in_reply(reply);
    return {record.at("auth_token"), record.record("account").at("id")};
}

const ordered_json& listed_songs(const ordered_json& reply) { return edit_list_reply(reply).at("songs"); }

const ordered_json& listed_edits(const ordered_json& reply) { return edit_list_reply(reply).array("charts"); }

const ordered_json& edit_id(const ordered_json& edit_record) {
    return ReplyRecord(edit_record, "edit list", "the edit record").at("id");
}

const ordered_json& viewed_edit(const ordered_json& reply) { return chart_view_reply(reply).record("chart").value(); }

const ordered_json& viewed_song(const ordered_json& reply) { return chart_view_reply(reply).record("song").value(); }

std::string_view viewed_chart_data_text(const TextMemberReply& view) {
    const std::optional<std::string_view> text = view.member_text();
    // The member is left out of the value, so the record says what is wrong:
    // a reply that is no object, or one without the member.
    if (!text) chart_view_reply(view.value()).at(chart_view_text_member);
    return *text;
}

TextMemberReply read_chart_view(std::string body, long status) {
    return TextMemberReply(std::move(body), chart_view_text_member, "chart view", status);
}

const ordered_json& viewed_meter(const ordered_json& reply) {
    return chart_view_reply(reply).record("chart").at("meter");
}

const ordered_json& viewed_style(const ordered_json& reply) {
    return chart_view_reply(reply).record("chart").at("edit_style");
}

const std::string& song_music_path(const ordered_json& song) { return song_record(song).text("music"); }

const std::string& song_cover_path(const ordered_json& song) { return song_record(song).text("cover"); }

}  // namespace qel::service
