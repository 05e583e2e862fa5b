#pragma once

#include <cstddef>
#include <string>

namespace qel::bench {

// The JSON text of an edit list reply with `edits` edit records spread over
// `songs` songs: the same text on every call, with the value kinds the service
// sends (numeric and text ids, subtitles empty or not, tags, both publicity
// values). Records are in the service's member order.
std::string generated_edit_list_reply(std::size_t edits, std::size_t songs);

}  // namespace qel::bench
