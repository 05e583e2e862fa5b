#pragma once

// Escaping text for MSD components (the writer's side of MsdParser.h).

#include <string>
#include <string_view>

namespace qel::simfile {

// Escapes text for a component so that parse_msd + trim_component give it
// back unchanged: `\` `:` `;` `#` and CR are escaped everywhere, a `/` followed
// by `/` is escaped, and so are leading and trailing blanks (space, tab, LF).
std::string msd_escape(std::string_view text);

// The same for the note data, which is read untrimmed: blanks stay as they are.
std::string msd_escape_untrimmed(std::string_view text);

// Appends the escaped text to `out` (protect_blanks: as msd_escape, otherwise
// as msd_escape_untrimmed).
void append_msd_escaped(std::string& out, std::string_view text, bool protect_blanks);

}  // namespace qel::simfile
