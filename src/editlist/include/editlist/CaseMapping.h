#pragma once

#include <string>
#include <string_view>

namespace qel::editlist {

// `text` (UTF-8) with its first character in upper case and every other in
// lower case, each character mapped on its own by Unicode's full case
// mappings without regard to its neighbours or a language: "ß" as the first
// character becomes "SS", and a final capital sigma becomes "σ" like any
// other. Bytes that are not UTF-8 become U+FFFD.
std::string capitalised(std::string_view text);

}  // namespace qel::editlist
