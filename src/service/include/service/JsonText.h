#pragma once

#include <string>

namespace qel::service {

// JSON text sent as it is: a request body takes it verbatim in a member's
// place, instead of building a tree of it and writing that out again.
struct JsonText {
    std::string text;
};

}  // namespace qel::service
