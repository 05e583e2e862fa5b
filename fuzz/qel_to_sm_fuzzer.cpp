// Chart data JSON -> conversion to an SM chart -> SM text -> reader.
// Only the project's own error types may come out; anything else is a finding.
#include "convert/Conversions.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"
#include "simfile/SmSimfile.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    try {
        simfile::SmSimfile sim;
        sim.set_property("TITLE", "fuzz");
        sim.charts.push_back(convert::convert_qel_to_sm(json, 3, "double", [](const std::string&) {}));
        const std::string text = simfile::write_simfile(sim);
        const auto reread = simfile::read_simfile(text, "written.sm");
        if (reread.charts.size() != 1) __builtin_trap();
        (void)simfile::read_note_data(reread.charts.front());
    } catch (const simfile::SimfileError&) {
    } catch (const convert::ChartDataError&) {}
    return 0;
}
