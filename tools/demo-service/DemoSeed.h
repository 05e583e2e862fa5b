#pragma once

#include <nlohmann/json.hpp>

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
// Real-looking steps for an edit record: 4 columns for single, 8 for double,
// denser for a higher meter, with jumps, holds and mines.
ordered_json seed_chart_data(const ordered_json& edit);

}  // namespace qel::demo
