/*
 * Reads a simfile, picks one of its charts by number and converts that chart to chart data text.
 */
#include "transfer/ChartImport.h"

#include "convert/SmToQel.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"

#include <new>

namespace qel::transfer {

std::string chart_data_from_simfile(const std::filesystem::path& path, const simfile::WarningSink& warn) {
    return chart_data_from_simfile(path, 1, warn);
}

std::string chart_data_from_simfile(const std::filesystem::path& path, int chart_number,
                                    const simfile::WarningSink& warn) {
    const std::string name = path.string();
    try {
        const simfile::SmSimfile sim = simfile::read_simfile_file(path);
        return convert::convert_sm_to_qel_text(simfile::select_chart(sim, chart_number, name), warn);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as the same error type as an unusable file, with its
        // name; other exceptions pass through as they are.
        throw simfile::SimfileError(name, 0, "not enough memory to read and convert the file");
    }
}

}  // namespace qel::transfer
