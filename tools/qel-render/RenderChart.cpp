/*
 * Turns one chart of a file into an image in a single pass: the chart is read, its figures and
 * scene are made from the notes, and a sheet is laid out from both and a caption. The sheet's size
 * is checked before the output is written, so an oversized chart leaves the output file alone.
 */
#include "RenderChart.h"

#include "SheetCaption.h"
#include "SheetImage.h"
#include "chart-input/ChartSource.h"
#include "chart-input/CommandError.h"
#include "drawing/ChartScene.h"
#include "figures/ChartFigures.h"

#include <QString>

#include <cmath>

namespace qel::tools {

namespace {

std::string size_text(const QSizeF& size) {
    return QStringLiteral("%1 x %2 pixels (%3 megapixels)")
        .arg(size.width(), 0, 'f', 0)
        .arg(size.height(), 0, 'f', 0)
        .arg(size.width() * size.height() / 1e6, 0, 'f', 1)
        .toStdString();
}

}  // namespace

std::vector<std::string> render_chart(const RenderCommandLine& line) {
    const std::string& path = line.input_path;
    std::vector<std::string> warnings;
    // The reader's warnings are collected here and come first in the result.
    const auto warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    ChartSource input = naming_the_file(path, [&] { return read_chart_source(path, line.chart_number, warn); });
    // A chart without timing passes a null pointer.
    const figures::ChartFigures figures = naming_the_file(
        path, [&] { return figures::chart_figures(input.notes, input.timing ? &*input.timing : nullptr); });
    const drawing::ChartScene scene = naming_the_file(path, [&] {
        return drawing::ChartScene(input.notes, input.columns,
                                   drawing::second_pad_column(input.steps_type, input.columns));
    });
    // The figures and the scene have been made by now; input.notes is empty from here on.
    input.notes = {};
    const drawing::SheetCaption caption = sheet_caption(input, path);
    const drawing::ChartSheet sheet(scene, figures, caption);

    const QSizeF size = sheet.size();
    // Written as a negated comparison so that a size that is not a number is refused too; an image
    // of exactly max_image_pixels is drawn.
    if (!(size.width() * size.height() <= max_image_pixels)) {
        const std::string measures =
            std::to_string(figures.measures) + (figures.measures == 1 ? " measure" : " measures");
        throw file_error(path, "chart " + std::to_string(line.chart_number) + " (" + measures +
                                   ") would need an image of " + size_text(size) + ", more than the " +
                                   std::to_string(static_cast<int>(max_image_pixels / 1e6)) +
                                   " megapixels qel-render draws");
    }
    write_sheet_image(sheet, line.output_path, line.format, caption.title);

    // Such notes do not stop the drawing; they are only counted in a warning once the image is
    // written.
    if (scene.notes_outside_columns() > 0) {
        warnings.push_back(path + ": " + std::to_string(scene.notes_outside_columns()) + " notes outside the chart's " +
                           std::to_string(scene.columns()) + " columns are not drawn");
    }
    return warnings;
}

}  // namespace qel::tools
