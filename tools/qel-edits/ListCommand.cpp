// qel-edits list: the window's edit list as text.
#include "Commands.h"
#include "Output.h"
#include "Session.h"
#include "Terminal.h"
#include "editlist/EditRows.h"
#include "editlist/SongIndex.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"

#include <algorithm>
#include <vector>

namespace qel::edits {
namespace {

using editlist::EditRow;

// The rows as the window makes them; one that cannot be made fails the list.
std::vector<EditRow> edit_rows(const ordered_json& edits, const editlist::SongIndex& songs) {
    std::vector<EditRow> rows;
    rows.reserve(edits.size());
    for (std::size_t position = 0; position < edits.size(); ++position) {
        try {
            rows.push_back(editlist::edit_row_texts(edits[position], songs));
        } catch (const std::exception& failure) {
            throw std::runtime_error(failure.what() + std::string(" (edit ") + std::to_string(position) +
                                     " of the list)");
        }
    }
    return rows;
}

// One JSON object per edit: the values as the service gives them, the song
// as the Song column shows it and "published" as true or false.
std::string json_lines(const ordered_json& edits, const std::vector<EditRow>& rows, const editlist::SongIndex& songs) {
    std::string text;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const service::ReplyRecord edit(edits[position], "edit list", "the edit record");
        const ordered_json& song = songs.at(service::id_text(edit.at("song_id")));
        const ordered_json line = {{"id", edit.at("id")},
                                   {"display_id", edit.at("edit_display_id")},
                                   {"song_title", rows[position][2]},
                                   {"artist", song.at("artist")},
                                   {"edit_name", edit.at("edit_filename")},
                                   {"style", edit.at("edit_style")},
                                   {"meter", edit.at("meter")},
                                   {"tags", edit.at("edit_tags")},
                                   {"published", rows[position][7] == "Yes"}};
        text += line.dump() + "\n";
    }
    return text;
}

// Headings and rows, control characters escaped: cells padded to their
// column's width on a terminal, joined by tabs otherwise.
std::string table(std::vector<EditRow> rows, bool aligned) {
    rows.insert(rows.begin(), editlist::edit_column_headings());
    std::array<std::size_t, editlist::edit_column_count> widths{};
    for (EditRow& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            row[column] = printable(row[column]);
            widths[column] = std::max(widths[column], display_width(row[column]));
        }
    }
    std::string text;
    for (const EditRow& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            text += row[column];
            if (column + 1 == row.size()) break;
            if (aligned)
                text += std::string(widths[column] - display_width(row[column]) + 2, ' ');
            else
                text += '\t';
        }
        text += '\n';
    }
    return text;
}

}  // namespace

int run_list(const CommandLine& line) {
    Session session(line);
    session.sign_in(line);
    const ordered_json reply = session.list_edits();
    const ordered_json& songs = service::listed_songs(reply);  // read before the edits, as the window does
    const ordered_json& edits = service::listed_edits(reply);
    const editlist::SongIndex song_index(songs);
    const std::vector<EditRow> rows = edit_rows(edits, song_index);
    print(line.json ? json_lines(edits, rows, song_index) : table(rows, stdout_is_terminal()));
    return 0;
}

}  // namespace qel::edits
