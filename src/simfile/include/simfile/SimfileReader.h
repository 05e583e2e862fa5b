#pragma once

// Reading SM and SSC simfiles, and picking one of their charts.

#include "simfile/SmSimfile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qel::simfile {

// Reads SM or SSC text (bytes as found on disk); SimfileReader.cpp tells
// the two apart by content. `source_name` names the file in messages. Throws
// SimfileError for content that is neither: an empty file, one without any
// #KEY:VALUE; parameter, or one with NUL bytes before its first parameter (as
// images and other binary files have).
//
// Properties: every header parameter but the charts'; the key trimmed, as
// spelled in the file (lookups ignore case); a later duplicate replaces the
// value of an earlier one; the value is the first value component, trimmed
// (except DISPLAYBPM and ATTACKS, whose components are trimmed and joined with
// ':'); a parameter without ':' has the value "". SM charts: every
// #NOTES/#NOTES2 with at least six value components (extras ignored); one
// with fewer is an UnreadableChart. SSC charts: each #NOTEDATA section, from
// its own #STEPSTYPE, #DESCRIPTION, #DIFFICULTY, #METER, #RADARVALUES and
// #NOTES/#NOTES2. Text that is not valid UTF-8 is decoded as Windows-1252
// (see TextDecoding.h). A file without any chart is not an error here: see
// select_chart.
SmSimfile read_simfile(std::string_view bytes, const std::string& source_name);

// read_simfile of read_file_bytes (FileReading.h).
SmSimfile read_simfile_file(const std::filesystem::path& path);

// The chart at `position` (1 = the first chart parameter of the file,
// readable or not) of a simfile read from `source_name`. Throws SimfileError
// naming the file when it has no chart or fewer charts, and naming also the
// line when that chart cannot be read: never another chart instead.
const SmChart& select_chart(const SmSimfile& simfile, int position, const std::string& source_name);

}  // namespace qel::simfile
