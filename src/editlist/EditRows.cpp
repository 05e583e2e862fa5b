/*
 * Turns one edit record and the song it refers to into the eight cell texts of a table row. The
 * edit's song_id is looked up in the SongIndex first, then the cells are built by small helpers
 * that check a member's type before using it. A row comes back complete or an exception leaves
 * instead. Its texts are copies that do not depend on the JSON.
 */
#include "editlist/EditRows.h"

#include <nlohmann/json.hpp>
#include "editlist/CaseMapping.h"
#include "service/QelService.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"

namespace qel::editlist {

namespace {

[[noreturn]] void wrong_type(const std::string& member, const ordered_json& value, const char* wanted) {
    throw service::ReplyError("edit list: \"" + member + "\" is " + value.type_name() + ", not " + wanted);
}

// `record`'s `member`, which must be a text.
const std::string& text_member(const ordered_json& record, const std::string& member) {
    // The result refers to the string inside `record`, so it is valid only while the record lives
    // unchanged.
    const ordered_json& value = service::ReplyRecord(record, "edit list", "a record").at(member);
    if (!value.is_string()) wrong_type(member, value, "a text");
    return value.get_ref<const std::string&>();
}

}  // namespace

const EditRow& edit_column_headings() {
    static const EditRow headings = {"Display ID", "Artist",     "Song", "Edit name",
                                     "Style",      "Difficulty", "Tags", "Published"};
    return headings;
}

std::string cell_text(const ordered_json& record, const std::string& member) {
    return service::ReplyRecord(record, "edit list", "a record").shown_text(member);
}

std::string song_title(const ordered_json& song) {
    std::string title = cell_text(song, "title");
    const std::string& subtitle = text_member(song, "subtitle");
    if (subtitle.empty()) return title;
    return title + " (" + subtitle + ")";
}

std::string joined_tags(const ordered_json& tags) {
    if (!tags.is_array()) wrong_type("edit_tags", tags, "an array");
    std::string joined;
    for (const ordered_json& tag : tags) {
        if (!tag.is_string()) wrong_type("edit_tags", tag, "a text in each element");
        // Comparing addresses finds the first element, so an empty tag still gets its separator:
        // ["a", "", "b"] gives "a, , b".
        if (&tag != &tags.front()) joined += ", ";
        joined += tag.get_ref<const std::string&>();
    }
    return joined;
}

EditRow edit_row_texts(const ordered_json& edit, const SongIndex& songs) {
    const service::ReplyRecord edit_record(edit, "edit list", "the edit record");
    const ordered_json& song = songs.at(service::id_text(edit_record.at("song_id")));
    // Braced lists are evaluated left to right: the cells are read in column order.
    return EditRow{
        cell_text(edit, "edit_display_id"),
        cell_text(song, "artist"),
        song_title(song),
        cell_text(edit, "edit_filename"),
        capitalised(text_member(edit, "edit_style")),
        cell_text(edit, "meter"),
        joined_tags(edit_record.at("edit_tags")),
        edit_record.at("edit_publicity") == "published" ? "Yes" : "No",
    };
}

EditRow edit_row_texts(const ordered_json& edit, const ordered_json& songs) {
    // The temporary index lives until the row is complete. Building it walks all songs, so many
    // rows should share one SongIndex.
    return edit_row_texts(edit, SongIndex(songs));
}

}  // namespace qel::editlist
