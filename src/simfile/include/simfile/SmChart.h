#pragma once

#include <map>
#include <string>

namespace qel::simfile {

// One chart: an SM #NOTES with its six fields, or an SSC #NOTEDATA section
// with the same fields as keys of their own. The first five are kept trimmed;
// the note data is kept as raw text and read on demand (see NoteDataReader.h).
struct SmChart {
    std::string steps_type;
    std::string description;
    std::string difficulty;
    std::string meter;
    std::string radar_values;
    std::string note_data;

    // An SSC chart: read from a #NOTEDATA section, so timed by the SSC rules.
    bool ssc = false;
    // The timing tags the SSC chart gives of its own (#OFFSET, #BPMS, #STOPS,
    // #DELAYS, #WARPS, #TIMESIGNATURES, #TICKCOUNTS, #COMBOS, #SPEEDS,
    // #SCROLLS, #FAKES, #LABELS), by upper-case key without '#', each value
    // trimmed; a later tag replaces an earlier one.
    std::map<std::string, std::string> timing_tags;

    // Where the chart came from, for messages.
    std::string source_name;
    int note_data_line = 0;  // line of the file on which the note data field starts
    int position = 0;  // 1 for the first chart of its file, readable or not; 0 when made in memory
};

}  // namespace qel::simfile
