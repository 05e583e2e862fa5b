#pragma once

#include <string>

namespace qel::simfile {

// One #NOTES chart with its six fields. The first five are kept trimmed; the
// note data is kept as raw text and read on demand (see NoteDataReader.h).
struct SmChart {
    std::string steps_type;
    std::string description;
    std::string difficulty;
    std::string meter;
    std::string radar_values;
    std::string note_data;

    // Where the chart came from, for error messages.
    std::string source_name;
    int note_data_line = 0;  // line of the file on which the note data field starts
};

}  // namespace qel::simfile
