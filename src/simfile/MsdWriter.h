#pragma once

// Escaping text for MSD components (the writer's side of MsdParser.h).

#include <string>
#include <string_view>

namespace qel::simfile {

// Appends `text` escaped for an MSD component to `out`, so that parse_msd
// (+ trim_component) reads it back unchanged: `\` `:` `;` `#` and CR are
// escaped everywhere, and a `/` followed by `/`. With protect_blanks, leading
// and trailing blanks (space, tab, LF) are escaped too, as the reader trims
// them; the note data, read untrimmed, keeps its blanks as they are.
void append_msd_escaped(std::string& out, std::string_view text, bool protect_blanks);

}  // namespace qel::simfile
