#pragma once

#include "editlist/SongIndex.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <string>

namespace qel::editlist {

using nlohmann::ordered_json;

inline constexpr std::size_t edit_column_count = 8;

// One edit's row of the edit list: its cell texts (UTF-8) in column order.
using EditRow = std::array<std::string, edit_column_count>;

// Headings of the edit list's columns, left to right: "Display ID",
// "Artist", "Song", "Edit name", "Style", "Difficulty", "Tags", "Published".
const EditRow& edit_column_headings();

// The eight cell texts of one edit's row in the edit list, in column order:
// display id, artist, song, edit name, style, difficulty, tags, published.
// `songs` indexes the list reply's object of song records by the text form of
// their id. Throws when the edit's song is not in `songs`, a member the row
// needs is missing, or a value has the wrong type.
EditRow edit_row_texts(const ordered_json& edit, const SongIndex& songs);

// The same for one row on its own: indexes `songs` (the reply's object of
// song records) for this call only.
EditRow edit_row_texts(const ordered_json& edit, const ordered_json& songs);

// The text form of `record`'s `member`: a text unchanged, a number in decimal
// notation. Throws when the member is missing or holds anything else.
std::string cell_text(const ordered_json& record, const std::string& member);

// The song cell: the title, followed by " (subtitle)" when the subtitle is not
// empty. The subtitle must be a text.
std::string song_title(const ordered_json& song);

// The texts of `tags` (a JSON array of texts) joined with ", ".
std::string joined_tags(const ordered_json& tags);

}  // namespace qel::editlist
