#pragma once

#include "chart-input/ChartSource.h"
#include "drawing/ChartSheet.h"

#include <string>

namespace qel::tools {

// The caption of a chart's sheet: "Title Subtitle — Artist" over "steps type ·
// difficulty · meter · description · BPM"; for chart data, which has no
// title, the file's name over "chart data · N columns".
drawing::SheetCaption sheet_caption(const ChartSource& input, const std::string& path);

// The BPM a chart is played at, "150 BPM" or "75–300 BPM" (lowest and highest
// positive BPM; warps left out).
std::string bpm_text(const figures::ChartTiming& timing);

}  // namespace qel::tools
