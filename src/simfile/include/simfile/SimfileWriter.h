#pragma once

// Writing a simfile as SM text.

#include "simfile/SmSimfile.h"

#include <string>

namespace qel::simfile {

// Writes SM text, UTF-8, LF line breaks, values escaped so they read back
// unchanged. Properties come first, one `#KEY:value;` line each in the order
// set, then a blank line and the charts in the customary layout. Chart fields
// left empty get defaults: difficulty "Edit", radar values 22 zeros; the
// description and meter are written as given. Text that is not valid UTF-8 is
// written decoded as Windows-1252. Throws SimfileError for a property named
// NOTES, NOTES2 or NOTEDATA (it would read back as a chart).
std::string write_simfile(const SmSimfile& simfile);

}  // namespace qel::simfile
