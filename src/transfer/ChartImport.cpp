#include "transfer/ChartImport.h"

#include "convert/Conversions.h"
#include "simfile/SimfileError.h"
#include "simfile/SmSimfile.h"

namespace qel::transfer {

nlohmann::ordered_json chart_data_from_simfile(const std::filesystem::path& path) {
    const simfile::SmSimfile sim = simfile::read_simfile_file(path);
    if (sim.charts.empty()) {
        throw simfile::SimfileError(path.string(), 0, "the file holds no chart");
    }
    return convert::convert_sm_to_qel(sim.charts.front());
}

}  // namespace qel::transfer
