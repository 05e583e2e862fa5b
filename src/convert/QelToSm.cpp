// The service's chart data -> SM chart.

#include "convert/QelToSm.h"

#include "convert/ChartDataReader.h"
#include "simfile/NoteDataWriter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qel::convert {

namespace {

std::string double_text(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string meter_text(const ordered_json& meter) {
    switch (meter.type()) {
    case ordered_json::value_t::string:
        return meter.get<std::string>();
    // The JSON parser stores whole numbers from zero up as unsigned and negative ones as signed,
    // so both cases occur.
    case ordered_json::value_t::number_integer:
        return std::to_string(meter.get<std::int64_t>());
    case ordered_json::value_t::number_unsigned:
        return std::to_string(meter.get<std::uint64_t>());
    case ordered_json::value_t::number_float:
        // Infinity and NaN are not JSON numbers; they fall through to the error, where dump()
        // shows them as null.
        if (std::isfinite(meter.get<double>())) {
            return double_text(meter.get<double>());
        }
        [[fallthrough]];
    default:
        throw ChartDataError("meter: expected a number or a text, got " + meter.dump().substr(0, 60));
    }
}

// The chart data is read before the meter, so that its errors come first; the
// SM writer fills the chart's other fields with its defaults.
simfile::SmChart to_sm_chart(const ChartDataNotes& chart_data, const ordered_json& meter, const std::string& edit_style,
                             const simfile::WarningSink& warn) {
    simfile::SmChart chart;
    // Done before the notes are built: a bad meter throws here, before build_note_data can send a
    // warning.
    chart.meter = meter_text(meter);
    chart.steps_type = "qel-" + edit_style;
    chart.note_data = simfile::build_note_data(chart_data.notes, chart_data.tracks, warn);
    return chart;
}

}  // namespace

// The read_chart_data argument is evaluated in full before to_sm_chart starts, which is what puts
// chart data errors ahead of meter errors.
simfile::SmChart convert_qel_text_to_sm(std::istream& chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn) {
    return to_sm_chart(read_chart_data(chart_data_text), meter, edit_style, warn);
}

simfile::SmChart convert_qel_text_to_sm(std::string_view chart_data_text, const ordered_json& meter,
                                        const std::string& edit_style, const simfile::WarningSink& warn) {
    return to_sm_chart(read_chart_data(chart_data_text), meter, edit_style, warn);
}

}  // namespace qel::convert
