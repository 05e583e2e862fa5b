#pragma once

// The ASCII-only text rules that SM and SSC text follows: keys and steps
// types compare without regard to ASCII case, and fields are trimmed of
// spaces, tabs, CR and LF. Bytes from 0x80 up are never changed.

#include <string>
#include <string_view>

namespace qel::simfile {

// Space, tab, CR or LF.
inline bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);

// `text` without leading and trailing spaces, tabs, CR and LF.
std::string_view trim_ascii_space(std::string_view text);

// True for the keys of a chart parameter in an SM file and of the note data
// of an SSC chart: NOTES and NOTES2, in any case.
bool is_notes_key(std::string_view key);

// True for every key that the reader takes for a chart or part of one: the
// notes keys and NOTEDATA (which starts an SSC chart), in any case.
bool is_chart_key(std::string_view key);

}  // namespace qel::simfile
