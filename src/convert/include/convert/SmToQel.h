#pragma once

// SM chart -> the service's chart data.

#include "simfile/SmChart.h"
#include "simfile/WarningSink.h"

#include <string>

namespace qel::convert {

// One SM chart to the service's chart data ("noteData", "tracks"), as compact
// JSON text (ChartDataWriter.h), ready to be sent as it is. Throws the SM
// reader's SimfileError for note data that cannot be read; its warnings about
// notes it leaves out go to `warn`.
std::string convert_sm_to_qel_text(const simfile::SmChart& chart,
                                   const simfile::WarningSink& warn = simfile::stderr_warnings());

}  // namespace qel::convert
