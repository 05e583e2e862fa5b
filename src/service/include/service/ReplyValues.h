#pragma once

// The values of the service's replies that requests and screens read the
// same way: success, and ids.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qel::service {

using nlohmann::ordered_json;

// The service's "success" test: false, null, 0 and empty texts, arrays and
// objects refuse; anything else succeeds. A missing member is an error.
bool counts_as_success(const ordered_json& reply);

// The text form of an id: a text unchanged, a whole number in decimal digits.
std::string id_text(const ordered_json& id);

// An id as one segment of a request path: a whole number in decimal digits;
// a text with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded, and "."
// or ".." as "%2E" or "%2E%2E", so that no id can add a segment, a query or a
// header line to the request, or climb out of its place in the path.
std::string id_path_segment(const ordered_json& id);

}  // namespace qel::service
