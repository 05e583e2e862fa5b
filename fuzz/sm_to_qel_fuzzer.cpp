// SM text -> reader -> every chart's conversion to chart data -> back to SM.
// Only the project's own error types may come out; anything else (a crash, a
// sanitizer report, another exception) is a finding.
#include "convert/Conversions.h"
#include "simfile/SimfileError.h"
#include "simfile/SmSimfile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    simfile::SmSimfile sim;
    try {
        sim = simfile::read_simfile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.sm");
    } catch (const simfile::SimfileError&) {
        return 0;
    }
    for (const auto& chart : sim.charts) {
        try {
            const auto chart_data = convert::convert_sm_to_qel(chart, [](const std::string&) {});
            (void)chart_data.dump();
            const auto back = convert::convert_qel_to_sm(chart_data, 1, "single", [](const std::string&) {});
            (void)back.note_data.size();
        } catch (const simfile::SimfileError&) {
        } catch (const convert::ChartDataError&) {}
    }
    (void)simfile::write_simfile(sim);
    return 0;
}
