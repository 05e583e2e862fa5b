#pragma once

#include <functional>
#include <string>

namespace qel::simfile {

// Receives the warnings of the note data reader and writer: notes left out,
// or written in a fallback form. Each warning is one line without its end.
using WarningSink = std::function<void(const std::string&)>;

// Writes each warning to the standard error stream as "warning: <text>".
WarningSink stderr_warnings();

}  // namespace qel::simfile
