#pragma once

#include "chart/ChartNote.h"
#include "convert/ChartData.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/NoteGroups.h"
#include "simfile/SmChart.h"

#include <string>
#include <vector>

namespace qel::convert {

// One SM chart to the service's chart data ("noteData", "tracks").
ordered_json convert_sm_to_qel(const simfile::SmChart& chart);

// As above; the SM reader's warnings about notes it leaves out go to `warn`
// instead of the standard error stream.
ordered_json convert_sm_to_qel(const simfile::SmChart& chart, const simfile::WarningSink& warn);

// The settings convert_sm_to_qel runs the grouping pass with.
simfile::GroupingOptions sm_to_qel_grouping();

// The chart data of notes as the grouping pass gives them out: of each group
// only the first note becomes a note object; a tail (or any kind other than
// tap, mine and hold head) gives none and leaves the previous beat in place.
ordered_json qel_from_note_groups(const simfile::NoteGroups& groups, int columns);

// The service's chart data to one SM chart with steps type "qel-" + style.
// Throws ChartDataError when a required member is missing or malformed.
simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style);

// As above; the SM writer's warnings about notes it writes in a fallback form
// go to `warn` instead of the standard error stream.
simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style, const simfile::WarningSink& warn);

// The notes that convert_qel_to_sm hands to the SM writer, in that order: one
// per note object, and for a hold also its tail, stably sorted by beat. A hold
// head carries its tail's beat as well, so that the writer knows the two
// belong together (and refuses a hold whose "len" is negative). Throws
// ChartDataError like convert_qel_to_sm.
std::vector<ChartNote> notes_from_qel(const ordered_json& qel_chart_data);

// The meter as SM text: a JSON whole number as decimal digits, a text
// unchanged, a number with a fraction as its shortest decimal form ("10.5").
// Throws ChartDataError for any other JSON type.
std::string meter_text(const ordered_json& meter);

}  // namespace qel::convert
