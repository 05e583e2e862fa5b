#pragma once

#include "RenderCommandLine.h"

#include <string>
#include <vector>

namespace qel::tools {

// Draws the chart the command line names into its output file: the chart is
// read, its figures worked out, the sheet laid out and, when its image stays
// within max_image_pixels, written. Returns the warnings (the reader's, notes
// that are not drawn), each naming the file. Throws CommandError naming the
// input file, or the output file for a failed write.
std::vector<std::string> render_chart(const RenderCommandLine& line);

}  // namespace qel::tools
