/*
 * Builds the title and details text of a chart sheet from a parsed chart and its path. Chart data
 * returns early with a file name and column count; otherwise the title joins the song fields and
 * the details end with the BPM range computed from the timing. Nothing is kept between calls.
 */
#include "SheetCaption.h"

#include <gmpxx.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qel::tools {

namespace {

// Rounds to one decimal and drops it when it is zero: 149.96 gives "150", 92.54 gives "92.5".
std::string number_text(double value) {
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded, 'f', rounded == std::round(rounded) ? 0 : 1).toStdString();
}

// Skips empty text so that the join leaves no doubled separators.
void add(QStringList& parts, const std::string& text) {
    if (!text.empty()) parts << QString::fromStdString(text);
}

}  // namespace

std::string bpm_text(const figures::ChartTiming& timing) {
    double lowest = 0, highest = 0;
    for (const figures::BpmChange& change : timing.bpm_changes()) {
        const double bpm = mpq_class(change.bpm.numerator(), change.bpm.denominator()).get_d();
        if (bpm <= 0) continue;
        // Zero marks "none seen yet"; without the test, std::min would keep the lowest at 0.
        lowest = lowest == 0 ? bpm : std::min(lowest, bpm);
        highest = std::max(highest, bpm);
    }
    if (highest == 0) return "";
    const std::string low = number_text(lowest), high = number_text(highest);
    // Compares the rounded texts, so 150.01 and 150.04 give a single "150 BPM", not a range.
    return (low == high ? low : low + "\u2013" + high) + " BPM";
}

drawing::SheetCaption sheet_caption(const ChartSource& input, const std::string& path) {
    drawing::SheetCaption caption;
    QStringList details;
    if (input.chart_data) {
        caption.title = QString::fromStdString(std::filesystem::path(path).filename().string());
        details << QStringLiteral("chart data") << QStringLiteral("%1 columns").arg(input.columns);
        caption.details = details.join(QStringLiteral(" \u00b7 "));
        return caption;
    }
    QString title = QString::fromStdString(input.title);
    if (title.isEmpty()) title = QString::fromStdString(std::filesystem::path(path).filename().string());
    if (!input.subtitle.empty()) title += QLatin1Char(' ') + QString::fromStdString(input.subtitle);
    if (!input.artist.empty()) title += QStringLiteral(" \u2014 ") + QString::fromStdString(input.artist);
    caption.title = title;
    add(details, input.steps_type);
    add(details, input.difficulty);
    add(details, input.meter);
    add(details, input.description);
    add(details, input.timing ? bpm_text(*input.timing) : std::string("no timing"));
    caption.details = details.join(QStringLiteral(" \u00b7 "));
    return caption;
}

}  // namespace qel::tools
