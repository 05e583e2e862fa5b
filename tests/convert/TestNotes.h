#pragma once

#include "chart/ChartNote.h"
#include "convert/ChartDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/SmChart.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qel::convert::test {

// A chart as the SM reader would give it, for feeding the conversions.
simfile::SmChart sm_chart(const std::string& steps_type, const std::string& note_data);

// The chart data reader and the conversion to SM, given the text in a string.
ChartDataNotes read_chart_data_text(const std::string& chart_data_text);
simfile::SmChart qel_text_to_sm(const std::string& chart_data_text, const nlohmann::ordered_json& meter,
                                const std::string& edit_style, const simfile::WarningSink& warn);

// The notes of chart data decoded on their own, independently of the code
// under test: absolute beats, holds as heads carrying their tail's beat, no
// tail notes. Sorted (see sort_notes).
std::vector<chart::ChartNote> absolute_notes(const nlohmann::ordered_json& chart_data);

// Orders notes by beat, player, column, kind and tail beat, so that two lists
// holding the same notes compare equal whatever their order within a beat.
void sort_notes(std::vector<chart::ChartNote>& notes);

}  // namespace qel::convert::test
