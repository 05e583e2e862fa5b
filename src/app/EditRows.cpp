/*
 * Turns one edit record and the song it refers to into the texts of a list row. edit_row_texts
 * looks up the song by the edit's song_id, then builds the cells with the helpers here. When a
 * helper meets a value of the wrong type, a ReplyError naming the member ends the row, so no
 * partial row is returned.
 */
#include "app/EditRows.h"

#include "app/SongIndex.h"
#include "service/QelService.h"
#include "service/ReplyValues.h"
#include "service/ReplyRecord.h"

#include <stdexcept>

namespace qel::app {

namespace {

// For a null meter the text reads: edit list: "meter" is null, not a text or number.
[[noreturn]] void wrong_type(const std::string& member, const ordered_json& value, const char* wanted) {
    throw service::ReplyError("edit list: \"" + member + "\" is " + value.type_name() + ", not " + wanted);
}

// `record`'s `member`, which must be a text.
QString text_member(const ordered_json& record, const std::string& member) {
    const ordered_json& value = service::ReplyRecord(record, "edit list", "a record").at(member);
    if (!value.is_string()) wrong_type(member, value, "a text");
    return QString::fromStdString(value.get<std::string>());
}

}  // namespace

QString cell_text(const ordered_json& record, const std::string& member) {
    const ordered_json& value = service::ReplyRecord(record, "edit list", "a record").at(member);
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    // Whole numbers in decimal digits; other numbers in the shortest decimal
    // form that reads back as the same value.
    if (value.is_number()) return QString::fromStdString(value.dump());
    // wrong_type never returns, so this path needs no return value.
    wrong_type(member, value, "a text or number");
}

QString song_title(const ordered_json& song) {
    const QString title = cell_text(song, "title");
    const QString subtitle = text_member(song, "subtitle");
    // Title "Sun" with subtitle "Remix" gives "Sun (Remix)"; without a subtitle the brackets are
    // left out.
    if (subtitle.isEmpty()) return title;
    return title + QStringLiteral(" (") + subtitle + QStringLiteral(")");
}

// "DANCE SINGLE" becomes "Dance single": later words are put in lower case too.
QString capitalised(const QString& style) {
    if (style.isEmpty()) return style;
    // The first character may be a surrogate pair; keep it whole.
    const qsizetype first_length = style.at(0).isHighSurrogate() && style.size() > 1 ? 2 : 1;
    return style.left(first_length).toUpper() + style.mid(first_length).toLower();
}

// An empty array gives an empty text; a single element that is not a text refuses the whole list.
QString joined_tags(const ordered_json& tags) {
    if (!tags.is_array()) wrong_type("edit_tags", tags, "an array");
    QStringList texts;
    for (const ordered_json& tag : tags) {
        if (!tag.is_string()) wrong_type("edit_tags", tag, "a text in each element");
        texts.append(QString::fromStdString(tag.get<std::string>()));
    }
    return texts.join(QStringLiteral(", "));
}

// The last cell is "Yes" only when edit_publicity is exactly "published"; another value, whatever
// its type, gives "No".
QStringList edit_row_texts(const ordered_json& edit, const SongIndex& songs) {
    const service::ReplyRecord edit_record(edit, "edit list", "the edit record");
    const ordered_json& song = songs.at(service::id_text(edit_record.at("song_id")));
    // Braced lists are evaluated left to right: the cells are read in column order.
    return QStringList{
        cell_text(edit, "edit_display_id"),
        cell_text(song, "artist"),
        song_title(song),
        cell_text(edit, "edit_filename"),
        capitalised(text_member(edit, "edit_style")),
        cell_text(edit, "meter"),
        joined_tags(edit_record.at("edit_tags")),
        edit_record.at("edit_publicity") == "published" ? QStringLiteral("Yes") : QStringLiteral("No"),
    };
}

// Builds a new index for this one row; for many rows, build a SongIndex once and call the other
// overload.
QStringList edit_row_texts(const ordered_json& edit, const ordered_json& songs) {
    return edit_row_texts(edit, SongIndex(songs));
}

}  // namespace qel::app
