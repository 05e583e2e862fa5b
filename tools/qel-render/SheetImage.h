#pragma once

#include "RenderCommandLine.h"
#include "drawing/ChartSheet.h"

#include <string>

namespace qel::tools {

// The largest image qel-render makes, in pixels.
inline constexpr double max_image_pixels = 64e6;

// Writes the sheet as a PNG image or an SVG drawing of its size, as a whole
// or not at all (an existing file is replaced only once the new one is
// complete). `title` becomes the SVG drawing's title. Throws CommandError
// naming `path`.
void write_sheet_image(const drawing::ChartSheet& sheet, const std::string& path, RenderCommandLine::Format format,
                       const QString& title);

}  // namespace qel::tools
