#pragma once

#include "simfile/SmChart.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel::simfile {

// A chart parameter of a file that does not give a chart (an SM #NOTES with
// fewer than six fields, an SSC #NOTEDATA section without #NOTES).
struct UnreadableChart {
    int position = 0;  // as SmChart::position
    int line = 0;  // line of its #NOTES or #NOTEDATA
    std::string reason;
};

// A simfile: header properties in the order they were set or read, and its
// charts in file order.
class SmSimfile {
public:
    // Keys compare case-insensitively; setting an existing key replaces its
    // value in place, a new key goes to the end.
    void set_property(const std::string& key, const std::string& value);
    std::optional<std::string> property(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& properties() const { return properties_; }

    // The charts that could be read, in file order. Those that could not are
    // listed apart, so a chart's place in the file is its `position`, never
    // its index here: pick a chart of a read file with select_chart.
    std::vector<SmChart> charts;
    std::vector<UnreadableChart> unreadable_charts;

private:
    std::vector<std::pair<std::string, std::string>> properties_;
    std::unordered_map<std::string, std::size_t> index_;  // upper-cased key -> position in properties_
};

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

// Writes SM text, UTF-8, LF line breaks, values escaped so they read back
// unchanged. Properties come first, one `#KEY:value;` line each in the order
// set, then a blank line and the charts in the customary layout. Chart fields
// left empty get defaults: difficulty "Edit", radar values 22 zeros; the
// description and meter are written as given. Text that is not valid UTF-8 is
// written decoded as Windows-1252. Throws SimfileError for a property named
// NOTES, NOTES2 or NOTEDATA (it would read back as a chart).
std::string write_simfile(const SmSimfile& simfile);

}  // namespace qel::simfile
