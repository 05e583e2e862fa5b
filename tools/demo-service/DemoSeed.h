#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel::demo {

using nlohmann::ordered_json;

struct DemoAccount {
    std::string account;
    std::string email;
    std::string password;
    std::string username;
    std::int64_t id = 0;
};

// The seeded contents of the demo service.
std::vector<DemoAccount> seed_accounts();
ordered_json seed_songs();  // object: song id text -> song record
std::vector<ordered_json> seed_edits();  // edit records, each with the owner's "gamer_id"

// Generated songs have ids from this one on; the hand-made ones stay below.
inline constexpr std::int64_t first_generated_song_id = 10001;
inline bool is_generated_song(std::int64_t song_id) { return song_id >= first_generated_song_id; }

// `edit_count` generated edits of the demo account, five to a song, added to
// `edits`, and their (edit_count + 4) / 5 songs added to `songs`.
void seed_generated(std::size_t edit_count, ordered_json& songs, std::vector<ordered_json>& edits);
// Real-looking steps for an edit record: 4 columns for single, 8 for double,
// denser for a higher meter, with jumps, holds and mines.
ordered_json seed_chart_data(const ordered_json& edit);

}  // namespace qel::demo
