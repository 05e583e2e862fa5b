#pragma once

// The service's chart data -> SM chart.

#include "convert/ChartData.h"
#include "simfile/SmChart.h"
#include "simfile/WarningSink.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace qel::convert {

// The chart data JSON text of `chart_data_text` to one SM chart with the meter
// `meter` and the steps type "qel-" + edit_style. The stream is read once,
// from its position to its end, in one streaming pass (ChartDataReader.h):
// its text is never held whole, and whole numbers of any size are read
// exactly. Throws ChartDataError naming the member when a required member is
// missing or malformed, or when arrays and objects nest deeper than 256
// levels; ChartDataSyntaxError for text that is not JSON; whatever the
// stream's buffer throws for a failed read; SimfileError when the SM writer
// refuses the notes (a hold that ends before it starts, say). The writer's
// warnings about notes it writes in a fallback form go to `warn`.
//
// The meter becomes SM text: a JSON whole number as decimal digits, a text
// unchanged, a number with a fraction as its shortest decimal form ("10.5");
// any other JSON type throws ChartDataError.
simfile::SmChart convert_qel_text_to_sm(std::istream& chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style,
                                        const simfile::WarningSink& warn = simfile::stderr_warnings());
// The same from text in memory.
simfile::SmChart convert_qel_text_to_sm(std::string_view chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style,
                                        const simfile::WarningSink& warn = simfile::stderr_warnings());

}  // namespace qel::convert
