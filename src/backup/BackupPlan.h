#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace qel::backup {

using nlohmann::ordered_json;

// One edit of the list as the backup goes about it.
struct PlannedEdit {
    ordered_json id;
    std::string id_text;
    ordered_json display_id;
    std::string song_title;  // the song's title as text
    ordered_json edit_name;  // the record's edit_filename
    std::string label;  // "display id: song title - edit name", for messages
    std::string file;  // the archive's name in the backup folder
    std::string problem;  // when not empty, why the list record cannot be backed up
};

// The edits of one song, saved one after the other so that the song's media
// are downloaded once and dropped before the next song.
struct SongGroup {
    std::string song_key;
    std::vector<PlannedEdit> edits;
};

struct BackupPlan {
    std::vector<SongGroup> songs;  // in the order of each song's first edit in the list
    std::size_t edit_count = 0;
};

// The plan for the edit list reply (`songs` and `charts`): every edit, its
// archive name (assign_archive_names, keeping the names of `earlier`: id text
// -> file name). Throws service::ReplyError when the reply lacks `songs` or
// `charts`; a record that lacks what its name needs is planned with a problem.
BackupPlan plan_backup(const ordered_json& list_reply, const std::map<std::string, std::string>& earlier);

}  // namespace qel::backup
