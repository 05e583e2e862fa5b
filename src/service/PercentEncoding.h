#pragma once

#include <string>
#include <string_view>

namespace qel::service {

// `text` with every byte percent-encoded ("%2F") except the unreserved ones of
// a URL (A-Z a-z 0-9 - . _ ~) and those listed in `also_kept`.
std::string percent_encode(std::string_view text, std::string_view also_kept = {});

}  // namespace qel::service
