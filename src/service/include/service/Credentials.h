#pragma once

#include <nlohmann/json.hpp>

namespace qel::service {

// The sign-in credentials that every call after the sign-in carries: the
// sign-in reply's `auth_token` and its account's `id`, both passed on as they
// came.
struct Credentials {
    nlohmann::ordered_json auth_token;
    nlohmann::ordered_json auth_gamer;
};

}  // namespace qel::service
