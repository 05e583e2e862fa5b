// SM chart -> the service's chart data.

#include "convert/SmToQel.h"

#include "ChartDataWriter.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"

#include <utility>

namespace qel::convert {

simfile::GroupingOptions sm_to_qel_grouping() {
    simfile::GroupingOptions options;
    options.include_kinds = {chart::NoteKind::Tap, chart::NoteKind::Mine, chart::NoteKind::HoldHead,
                             chart::NoteKind::Tail};
    options.join_heads_to_tails = true;
    options.drop_orphan_tails = true;
    return options;
}

std::string convert_sm_to_qel_text(const simfile::SmChart& chart, const simfile::WarningSink& warn) {
    simfile::NoteData note_data = simfile::read_note_data(chart, warn);
    const int columns = note_data.columns;
    return write_chart_data(simfile::group_notes(std::move(note_data.notes), sm_to_qel_grouping()), columns);
}

}  // namespace qel::convert
