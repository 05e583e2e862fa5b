#pragma once

#include "chart/ChartNote.h"
#include "convert/ChartData.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/WarningSink.h"
#include "simfile/NoteGroups.h"
#include "simfile/SmChart.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qel::files {
class RegularFile;
}

namespace qel::convert {

// One SM chart to the service's chart data ("noteData", "tracks"), as compact
// JSON text: the bytes ordered_json::dump() gives for the same data, written
// directly without building a tree. The SM reader's warnings about notes it
// leaves out go to `warn`.
std::string convert_sm_to_qel_text(const simfile::SmChart& chart,
                                   const simfile::WarningSink& warn = simfile::stderr_warnings());

// The same chart data as a JSON tree, for callers that embed it in a request.
ordered_json convert_sm_to_qel(const simfile::SmChart& chart);

// As above; the SM reader's warnings about notes it leaves out go to `warn`
// instead of the standard error stream.
ordered_json convert_sm_to_qel(const simfile::SmChart& chart, const simfile::WarningSink& warn);

// The settings convert_sm_to_qel runs the grouping pass with.
simfile::GroupingOptions sm_to_qel_grouping();

// The chart data of notes as the grouping pass gives them out: each group's
// note becomes a note object; a tail (or any kind other than tap, mine and
// hold head) gives none and leaves the previous beat in place. As text (see
// convert_sm_to_qel_text) and as a tree.
std::string qel_text_from_note_groups(const simfile::NoteGroups& groups, int columns);
ordered_json qel_from_note_groups(const simfile::NoteGroups& groups, int columns);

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
// text whole; the file form also throws the files::FileError of a failed read.
simfile::SmChart convert_qel_text_to_sm(std::string_view chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn);
simfile::SmChart convert_qel_text_to_sm(std::istream& chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn);
simfile::SmChart convert_qel_text_to_sm(files::RegularFile& chart_data_file, const ordered_json& meter,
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
