#pragma once

#include "MsdParser.h"
#include "simfile/SmChart.h"
#include "simfile/SmSimfile.h"

#include <optional>
#include <string>
#include <variant>

namespace qel::simfile {

// One chart of an SSC file while it is read: a `#NOTEDATA:;` parameter opens
// it, the chart's own keys follow (#STEPSTYPE, #DESCRIPTION, #DIFFICULTY,
// #METER, #RADARVALUES, its own timing tags, and others such as #CHARTNAME
// or #CREDIT that the conversion does not use), and its #NOTES (or #NOTES2),
// whose single value is the note data, completes it.
class SscChartSection {
public:
    SscChartSection(std::string source_name, int position, int line);

    // A key of the section (upper case) other than NOTEDATA and the notes
    // keys: a chart field or timing tag is kept (trimmed, decoded; a later
    // one replaces an earlier one), any other key is ignored, as is every key
    // after #NOTES.
    void add_key(const std::string& upper_key, const MsdParameter& parameter);

    // The section's #NOTES; only the first one counts.
    void add_notes(MsdParameter& parameter);

    // The chart, or why there is none (a section without #NOTES).
    std::variant<SmChart, UnreadableChart> finish() &&;

private:
    SmChart chart_;
    int line_;  // of its #NOTEDATA
    bool has_notes_ = false;
};

}  // namespace qel::simfile
