// Chart data JSON text -> conversion to an SM chart -> SM text -> reader.
// Only the project's own error types may come out; anything else is a
// finding.
#include "convert/QelToSm.h"
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    try {
        simfile::SmSimfile sim;
        sim.set_property("TITLE", "fuzz");
        sim.charts.push_back(convert::convert_qel_text_to_sm(text, 3, "double", [](const std::string&) {}));
        const std::string written = simfile::write_simfile(sim);
        const auto reread = simfile::read_simfile(written, "written.sm");
        if (reread.charts.size() != 1) __builtin_trap();
        (void)simfile::read_note_data(reread.charts.front());
    } catch (const simfile::SimfileError&) {
    } catch (const convert::ChartDataError&) {
    } catch (const convert::ChartDataSyntaxError&) {}
    return 0;
}
