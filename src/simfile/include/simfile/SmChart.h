#pragma once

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

    // Where the chart came from, for messages.
    std::string source_name;
    int note_data_line = 0;  // line of the file on which the note data field starts
    int position = 0;  // 1 for the first chart of its file, readable or not; 0 when made in memory
};

}  // namespace qel::simfile
