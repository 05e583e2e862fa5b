// SM text -> reader -> every chart's conversion to chart data -> back to SM
// -> reader -> chart data again. Only the project's own error types may come
// out of the reader; once a chart has been read and converted, the way back
// must neither fail nor warn, and must give the same chart data: whatever the
// reader accepts, the writer writes back exactly. Anything else (a crash, a
// sanitizer report, another exception, a refusal, a difference) is a finding.
#include "convert/QelToSm.h"
#include "convert/SmToQel.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace qel;

void quiet(const std::string&) {}
[[noreturn]] void finding(const std::string&) { __builtin_trap(); }

void round_trip(const simfile::SmChart& chart) {
    std::string chart_data;
    try {
        chart_data = convert::convert_sm_to_qel_text(chart, quiet);
    } catch (const simfile::SimfileError&) {
        return;  // the reader refused the chart's note data
    }
    // The import sends the text as it is: it must be JSON, written as a tree
    // of the same data would be.
    if (nlohmann::ordered_json::parse(chart_data).dump() != chart_data) __builtin_trap();

    simfile::SmSimfile back;
    std::istringstream chart_data_text(chart_data);
    back.charts.push_back(convert::convert_qel_text_to_sm(chart_data_text, 1, "single", finding));
    const simfile::SmSimfile reread = simfile::read_simfile(simfile::write_simfile(back), "written.sm");
    if (reread.charts.size() != 1) __builtin_trap();
    if (convert::convert_sm_to_qel_text(reread.charts.front(), finding) != chart_data) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    simfile::SmSimfile sim;
    try {
        sim = simfile::read_simfile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sm");
    } catch (const simfile::SimfileError&) {
        return 0;
    }
    for (const auto& chart : sim.charts) {
        try {
            round_trip(chart);
        } catch (...) {
            __builtin_trap();  // a refusal on the way back, or an error of another kind
        }
    }
    try {
        (void)simfile::write_simfile(sim);
    } catch (const simfile::SimfileError&) {
        // A property value the writer cannot hold (e.g. a key that would read
        // back as a chart) is refused by design.
    }
    return 0;
}
