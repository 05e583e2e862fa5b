#pragma once

#include "convert/ChartData.h"
#include "simfile/SmChart.h"

#include <string>

namespace qel::convert {

// One SM chart to the service's chart data ("noteData", "tracks").
ordered_json convert_sm_to_qel(const simfile::SmChart& chart);

// The service's chart data to one SM chart with steps type "qel-" + style.
// Throws ChartDataError when a required member is missing or malformed.
simfile::SmChart convert_qel_to_sm(const ordered_json& qel_chart_data, const ordered_json& meter,
                                   const std::string& edit_style);

}  // namespace qel::convert
