/*
 * Turns a chart diff into the note scenes and the measure list that are drawn as marks, with one
 * pad layout for the three scenes.
 */
#include "drawing/DiffMarks.h"

#include "chartdiff/ChartDiff.h"

namespace qel::drawing {

DiffMarks diff_marks(const chartdiff::ChartDiff& diff, const PadLayout& layout) {
    std::vector<chart::ChartNote> changed;
    changed.reserve(diff.kind_changed.size() + diff.length_changed.size());
    for (const auto* list : {&diff.kind_changed, &diff.length_changed}) {
        // Takes the b side of the change, so the scene holds the note's kind and length as they
        // are in B.
        for (const chartdiff::NoteChange& change : *list) changed.push_back(change.b);
    }
    DiffMarks marks{
        ChartScene(diff.only_in_a, layout), ChartScene(diff.only_in_b, layout), ChartScene(changed, layout), {}};
    marks.measures.reserve(diff.measures.size());
    for (const chartdiff::MeasureChange& measure : diff.measures) marks.measures.push_back(measure.measure);
    return marks;
}

}  // namespace qel::drawing
