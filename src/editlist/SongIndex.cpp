#include "editlist/SongIndex.h"

#include "service/ReplyRecord.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qel::editlist {

SongIndex::SongIndex(const ordered_json& songs) : songs_(songs) {
    if (!songs.is_object()) return;
    by_key_.reserve(songs.size());
    // The keys are viewed where the reply keeps them, not copied.
    for (auto song = songs.begin(); song != songs.end(); ++song) by_key_.emplace(song.key(), &song.value());
}

const ordered_json& SongIndex::at(const std::string& song_key) const {
    // Not an object: reading a member fails the way it always does.
    if (!songs_.is_object()) return service::ReplyRecord(songs_, "edit list", "\"songs\"").at(song_key);
    const auto found = by_key_.find(song_key);
    if (found == by_key_.end())
        throw std::runtime_error("edit list: song " + song_key + " is not in the reply's songs");
    return *found->second;
}

}  // namespace qel::editlist
