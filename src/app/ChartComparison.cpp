/*
 * Compares two viewed charts and gathers what the viewer shows of the result: the marks to draw,
 * the counts, the measures that differ and a one-line summary.
 */
#include "app/ChartComparison.h"

#include <QCoreApplication>

#include <utility>

namespace qel::app {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ChartComparison", text); }

const figures::ChartTiming* timing_of(const ViewedChart& chart) { return chart.timing ? &*chart.timing : nullptr; }

}  // namespace

QString ChartComparison::summary() const {
    // An unset timing_differs means there was no answer, so it is tested before its value is read.
    const QString timing = !timing_differs   ? tr("timing not compared")
                           : *timing_differs ? tr("timing differs")
                                             : tr("timing the same");
    if (added + removed + changed == 0) return tr("Against A (%1): the same notes; %2").arg(against, timing);
    const QString in_measures = measures.size() == 1 ? tr("in 1 measure") : tr("in %1 measures").arg(measures.size());
    return tr("Against A (%1): %2 added, %3 removed, %4 changed %5; %6")
        .arg(against)
        .arg(added)
        .arg(removed)
        .arg(changed)
        .arg(in_measures, timing);
}

ChartComparison compare_viewed_charts(const ViewedChart& other, const ViewedChart& shown, QString against) {
    // The order decides the words: the other chart is A and the shown one B, so a note only in the
    // shown chart counts as added.
    chartdiff::ChartDiff diff = chartdiff::compare_charts(other.notes, timing_of(other), shown.notes, timing_of(shown));
    ChartComparison comparison;
    comparison.against = std::move(against);
    comparison.marks = drawing::diff_marks(diff, shown.scene.pad_layout());
    comparison.added = diff.only_in_b.size();
    comparison.removed = diff.only_in_a.size();
    // Two notes of another kind and one of another length give 3 changed.
    comparison.changed = diff.kind_changed.size() + diff.length_changed.size();
    comparison.measures = std::move(diff.measures);
    comparison.timing_differs = diff.timing_differs;
    return comparison;
}

}  // namespace qel::app
