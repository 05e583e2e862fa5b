#include "service/Replies.h"

#include "service/ReplyRecord.h"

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

const ordered_json& viewed_chart_data(const ordered_json& reply) { return chart_view_reply(reply).at("chart_data"); }

const ordered_json& viewed_meter(const ordered_json& reply) {
    return chart_view_reply(reply).record("chart").at("meter");
}

const ordered_json& viewed_style(const ordered_json& reply) {
    return chart_view_reply(reply).record("chart").at("edit_style");
}

const std::string& song_music_path(const ordered_json& song) { return song_record(song).text("music"); }

const std::string& song_cover_path(const ordered_json& song) { return song_record(song).text("cover"); }

}  // namespace qel::service
