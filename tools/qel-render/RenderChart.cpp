/*
 * Draws one chart into an image file, alone or marked with its differences from a second chart.
 * render_chart reads the chart and makes the figures, the scene and the optional foot and diff
 * marks from its notes, then joins them into a sheet, which is measured before it is written. Most
 * steps run inside naming_the_file with the path they work on, so that a failure can be reported
 * against the right one of two files. Warnings gather in one list that the reader's callback and
 * the last check both add to.
 */
#include "RenderChart.h"

#include "SheetCaption.h"
#include "SheetImage.h"
#include "chart-input/ChartSource.h"
#include "chart-input/CommandError.h"
#include "chart-input/TechReport.h"
#include "chartdiff/ChartDiff.h"
#include "drawing/ChartScene.h"
#include "drawing/DiffMarks.h"
#include "figures/ChartFigures.h"

#include <QString>

#include <cmath>
#include <filesystem>
#include <optional>

namespace qel::tools {

namespace {

std::string size_text(const QSizeF& size) {
    return QStringLiteral("%1 x %2 pixels (%3 megapixels)")
        .arg(size.width(), 0, 'f', 0)
        .arg(size.height(), 0, 'f', 0)
        .arg(size.width() * size.height() / 1e6, 0, 'f', 1)
        .toStdString();
}

// Null stands for a chart without timing. The pointer leads into `source`, so it must not outlive
// it.
const figures::ChartTiming* timing_of(const ChartSource& source) { return source.timing ? &*source.timing : nullptr; }

// Chart B's differences from chart A (read from `path_a`) as the sheet marks
// them, laid out in B's columns and pads.
drawing::DiffMarks diff_marks(const ChartSource& b, const std::string& path_a, const std::string& path_b, int chart_a,
                              const simfile::WarningSink& warn, std::string& summary) {
    const ChartSource a = naming_the_file(path_a, [&] { return read_chart_source(path_a, chart_a, warn); });
    const chartdiff::ChartDiff diff = naming_the_file(path_b, [&] {
        try {
            return chartdiff::compare_charts(a.notes, timing_of(a), b.notes, timing_of(b), chart_layout(a),
                                             chart_layout(b));
        } catch (const std::invalid_argument&) {
            // A chart the figures refuse: chart A's is named when it is at fault.
            naming_the_file(path_a, [&] { figures::chart_figures(a.notes, timing_of(a), chart_layout(a)); });
            // Chart A's figures could be worked out, so the first exception goes on under B's
            // path.
            throw;
        }
    });
    drawing::DiffMarks marks = drawing::diff_marks(diff, drawing::pad_layout(b.steps_type, b.columns));
    const std::size_t changed = diff.kind_changed.size() + diff.length_changed.size();
    // Added and removed are seen from B, the chart drawn: with three notes only in B, one only in
    // A, one of another kind and one of another length it ends in "3 added, 1 removed, 2 changed".
    summary = "against " + std::filesystem::path(path_a).filename().string() + ": " +
              std::to_string(diff.only_in_b.size()) + " added, " + std::to_string(diff.only_in_a.size()) +
              " removed, " + std::to_string(changed) + " changed";
    return marks;
}

}  // namespace

std::vector<std::string> render_chart(const RenderCommandLine& line) {
    const std::string& path = line.input_path;
    const bool diff = !line.diff_path.empty();
    // With --diff the input is B and takes the second number, while --chart's number goes to
    // diff_marks for A.
    const int chart_number = diff ? line.second_chart_number : line.chart_number;
    std::vector<std::string> warnings;
    const auto warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    ChartSource input = naming_the_file(path, [&] { return read_chart_source(path, chart_number, warn); });
    const figures::ChartFigures figures = naming_the_file(
        path, [&] { return figures::chart_figures(input.notes, timing_of(input), chart_layout(input)); });
    const drawing::ChartScene scene = naming_the_file(
        path, [&] { return drawing::ChartScene(input.notes, drawing::pad_layout(input.steps_type, input.columns)); });
    std::optional<drawing::FootMarks> feet;
    if (line.feet) feet.emplace(naming_the_file(path, [&] { return chart_placement(input); }));
    std::string diff_summary;
    std::optional<drawing::DiffMarks> marks;
    if (diff) marks = diff_marks(input, line.diff_path, path, line.chart_number, warn, diff_summary);
    // Figures, scene, foot marks and diff marks are all made by now; a step that needs the notes
    // has to come before this line.
    input.notes = {};
    drawing::SheetCaption caption = sheet_caption(input, path);
    if (diff) caption.details += QStringLiteral(" \u00b7 ") + QString::fromStdString(diff_summary);
    // Null pointers tell the sheet that there are no diff marks, no timing or no foot marks. The
    // others point to locals of this function, which live until it returns.
    const drawing::ChartSheet sheet(scene, figures, caption, marks ? &*marks : nullptr, timing_of(input),
                                    feet ? &*feet : nullptr);

    const QSizeF size = sheet.size();
    // Written as a negated "at most" so that a size that is not a number is refused too, since
    // every comparison with it is false. A refused chart leaves before the output file is touched.
    if (!(size.width() * size.height() <= max_image_pixels)) {
        const std::string measures =
            std::to_string(figures.measures) + (figures.measures == 1 ? " measure" : " measures");
        throw file_error(path, "chart " + std::to_string(chart_number) + " (" + measures + ") would need an image of " +
                                   size_text(size) + ", more than the " +
                                   std::to_string(static_cast<int>(max_image_pixels / 1e6)) +
                                   " megapixels qel-render draws");
    }
    write_sheet_image(sheet, line.output_path, line.format, caption.title);

    if (scene.notes_outside_columns() > 0) {
        warnings.push_back(path + ": " + std::to_string(scene.notes_outside_columns()) + " notes outside the chart's " +
                           std::to_string(scene.columns()) + " columns are not drawn");
    }
    return warnings;
}

}  // namespace qel::tools
