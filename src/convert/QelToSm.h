#pragma once

// The service's chart data -> SM chart.

#include "chart/ChartNote.h"
#include "convert/ChartData.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/SmChart.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qel::simfile {
class RegularFile;
}

namespace qel::convert {

// The service's chart data to one SM chart with steps type "qel-" + style.
// Throws ChartDataError when a required member is missing or malformed.
simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style);

// As above; the SM writer's warnings about notes it writes in a fallback form
// go to `warn` instead of the standard error stream.
simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style, const simfile::WarningSink& warn);

// The same from chart data JSON text, read in one streaming pass without a
// tree (ChartDataReader.h): the same chart and the same ChartDataError
// messages, besides ChartDataSyntaxError for text that is not JSON and
// ChartDataError for nesting deeper than max_chart_data_depth. Whole numbers
// of any size are read exactly. The stream and file forms never hold the
// text whole; the file form also throws the SimfileError of a failed read.
simfile::SmChart convert_qel_text_to_sm(std::string_view chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn);
simfile::SmChart convert_qel_text_to_sm(std::istream& chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn);
simfile::SmChart convert_qel_text_to_sm(simfile::RegularFile& chart_data_file, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn);

// The notes that convert_qel_to_sm hands to the SM writer, in that order: one
// per note object, and for a hold also its tail, stably sorted by beat. A hold
// head carries its tail's beat as well, so that the writer knows the two
// belong together (and refuses a hold whose "len" is negative). Throws
// ChartDataError like convert_qel_to_sm.
std::vector<chart::ChartNote> notes_from_qel(const ordered_json& qel_chart_data);

// The meter as SM text: a JSON whole number as decimal digits, a text
// unchanged, a number with a fraction as its shortest decimal form ("10.5").
// Throws ChartDataError for any other JSON type.
std::string meter_text(const ordered_json& meter);

}  // namespace qel::convert
