#pragma once

#include <string>

namespace qel::service {

// A new random version-4 UUID, lowercase canonical form.
std::string make_uuid_v4();

}  // namespace qel::service
