// SM chart -> the service's chart data.

#include "convert/SmToQel.h"

#include "ChartDataWriter.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <utility>

namespace qel::convert {

simfile::GroupingOptions sm_to_qel_grouping() {
    simfile::GroupingOptions options;
    // Tails give no note object but must pass the filter: a hold head is joined to its tail here,
    // and the writer needs the tail's beat for "len".
    options.include_kinds = {chart::NoteKind::Tap, chart::NoteKind::Mine, chart::NoteKind::HoldHead,
                             chart::NoteKind::Tail};
    options.join_heads_to_tails = true;
    options.drop_orphan_tails = true;
    return options;
}

ConvertedChart convert_notes_to_qel(std::vector<chart::ChartNote> notes, int columns) {
    ConvertedChart converted;
    converted.columns = columns;
    // Counted before the list is moved into the grouping pass, whose include_kinds holds none of
    // the counted kinds; afterwards there would be nothing left to count from.
    converted.left_out = LeftOutNotes(notes);
    converted.chart_data = write_chart_data(simfile::group_notes(std::move(notes), sm_to_qel_grouping()), columns);
    return converted;
}

ConvertedChart convert_sm_to_qel(const simfile::SmChart& chart, const simfile::WarningSink& warn) {
    simfile::NoteData note_data = simfile::read_note_data(chart, warn);
    return convert_notes_to_qel(std::move(note_data.notes), note_data.columns);
}

// Keeps only the text; the column count and the left-out tallies are dropped here.
std::string convert_sm_to_qel_text(const simfile::SmChart& chart, const simfile::WarningSink& warn) {
    return convert_sm_to_qel(chart, warn).chart_data;
}

}  // namespace qel::convert
