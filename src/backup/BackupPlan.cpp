/*
 * Turns the edit list into the ordered work of a backup run. A first pass reads each record and
 * notes what keeps it from being saved, the sound ones then get their archive names together, and
 * a second pass moves the edits into groups by song. Both passes go by list position, so `all[n]`
 * must stay the plan of record n.
 */
#include "BackupPlan.h"

#include "backup/ArchiveNames.h"
#include "editlist/EditRows.h"
#include "editlist/SongIndex.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"

#include <set>

namespace qel::backup {
namespace {

// Reads what the archive name and the messages need from a list record.
PlannedEdit planned(const ordered_json& edit, std::size_t position, const editlist::SongIndex& songs) {
    PlannedEdit plan;
    // The label improves as fields are read, so a failure keeps the best one reached: the first
    // record without an id stays "edit 1 of the list", one with id 17 but no song becomes "edit
    // 17".
    plan.label = "edit " + std::to_string(position + 1) + " of the list";
    try {
        const service::ReplyRecord record(edit, "edit list", "the edit record");
        plan.id = record.at("id");
        plan.id_text = service::id_text(plan.id);
        plan.label = "edit " + plan.id_text;
        plan.display_id = record.at("edit_display_id");
        plan.edit_name = record.at("edit_filename");
        const ordered_json& song = songs.at(service::id_text(record.at("song_id")));
        plan.song_title = editlist::cell_text(song, "title");
        plan.label = editlist::cell_text(edit, "edit_display_id") + ": " + plan.song_title + " - " +
                     editlist::cell_text(edit, "edit_filename");
    } catch (const std::exception& failure) {
        // Kept instead of thrown, so that one bad record does not end the planning of the others.
        plan.problem = failure.what();
    }
    return plan;
}

}  // namespace

BackupPlan plan_backup(const ordered_json& list_reply, const std::map<std::string, std::string>& earlier) {
    const ordered_json& songs = service::listed_songs(list_reply);
    const ordered_json& edits = service::listed_edits(list_reply);
    const editlist::SongIndex song_index(songs);

    std::vector<PlannedEdit> all;
    std::vector<NamedEdit> named;
    std::set<std::string> ids;
    for (std::size_t position = 0; position < edits.size(); ++position) {
        all.push_back(planned(edits[position], position, song_index));
        // One id, one chart view: a second record of it cannot be saved as an edit of its own.
        if (all.back().problem.empty() && !ids.insert(all.back().id_text).second)
            all.back().problem =
                "the edit list has edit " + all.back().id_text + " twice; only its first record is saved";
        if (all.back().problem.empty()) {
            const PlannedEdit& edit = all.back();
            named.push_back({edit.id_text, edit.song_title, editlist::cell_text(edits[position], "edit_filename")});
        }
    }
    const std::map<std::string, std::string> names = assign_archive_names(named, earlier);

    BackupPlan plan;
    // Counts records with a problem too, as they are also grouped below.
    plan.edit_count = all.size();
    std::map<std::string, std::size_t> group_of_song;
    for (std::size_t position = 0; position < all.size(); ++position) {
        PlannedEdit& edit = all[position];
        std::string song_key;
        if (edit.problem.empty()) {
            // Found for each edit without a problem, since exactly those were passed on for
            // naming.
            edit.file = names.at(edit.id_text);
            song_key = service::id_text(edits[position].at("song_id"));
        }
        // Records with a problem form a group of their own, without media.
        const auto [group, added] = group_of_song.emplace(song_key, plan.songs.size());
        // The index stored above is the one this push fills: songs A, B, A give 0, 1, 0, hence two
        // groups.
        if (added) plan.songs.push_back({song_key, {}});
        plan.songs[group->second].edits.push_back(std::move(edit));
    }
    return plan;
}

}  // namespace qel::backup
