#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace qel::editlist {

using nlohmann::ordered_json;

// The edit list reply's `songs` (song records by the text form of their id),
// indexed once so that finding the song of each of many rows does not scan
// the songs again. Refers into `songs`, which must outlive the index and stay
// unchanged.
class SongIndex {
public:
    explicit SongIndex(const ordered_json& songs);

    SongIndex(const SongIndex&) = delete;
    SongIndex& operator=(const SongIndex&) = delete;

    // The song record named `song_key`. Throws when `songs` has no such
    // member, and as reading a member of it would when it is no object.
    const ordered_json& at(const std::string& song_key) const;

private:
    const ordered_json& songs_;
    std::unordered_map<std::string_view, const ordered_json*> by_key_;
};

}  // namespace qel::editlist
