#pragma once

#include "app/SongIndex.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <string>

namespace qel::app {

using nlohmann::ordered_json;

// The eight cell texts of one edit's row in the edit list, in column order:
// display id, artist, song, edit name, style, difficulty, tags, published.
// `songs` indexes the list reply's object of song records by the text form of
// their id. Throws when the edit's song is not in `songs`, a member the row
// needs is missing, or a value has the wrong type.
QStringList edit_row_texts(const ordered_json& edit, const SongIndex& songs);

// The same for one row on its own: indexes `songs` (the reply's object of
// song records) for this call only.
QStringList edit_row_texts(const ordered_json& edit, const ordered_json& songs);

// The text form of `record`'s `member`: a text unchanged, a number in decimal
// notation. Throws when the member is missing or holds anything else.
QString cell_text(const ordered_json& record, const std::string& member);

// The song cell: the title, followed by " (subtitle)" when the subtitle is not
// empty. The subtitle must be a text.
QString song_title(const ordered_json& song);

// `style` with its first character in upper case and the rest in lower case,
// by Unicode's full case mappings (so "ß" as the first character becomes "SS").
QString capitalised(const QString& style);

// The texts of `tags` (a JSON array of texts) joined with ", ".
QString joined_tags(const ordered_json& tags);

}  // namespace qel::app
