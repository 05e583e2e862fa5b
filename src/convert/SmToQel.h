#pragma once

// SM chart -> the service's chart data.

#include "chart/ChartNote.h"
#include "convert/ChartData.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/NoteGroups.h"
#include "simfile/SmChart.h"

#include <string>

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

}  // namespace qel::convert
