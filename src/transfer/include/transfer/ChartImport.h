#pragma once

#include "simfile/WarningSink.h"

#include <filesystem>
#include <string>

namespace qel::transfer {

// Reads the simfile (SM or SSC) at `path` and converts its first chart, the
// first chart parameter in the file, to chart data as compact JSON text, to
// be sent as it is; further charts are ignored. Throws files::FileError
// naming the file when it cannot be read, and simfile::SimfileError naming
// the file (and the line where one applies) when it cannot be parsed, holds no
// chart, its first chart cannot be read (never another chart instead), or
// memory runs out. Warnings about notes that are left out go to `warn`.
std::string chart_data_from_simfile(const std::filesystem::path& path,
                                    const simfile::WarningSink& warn = simfile::stderr_warnings());

// The same with the `chart_number`-th chart of the file (from 1, in file
// order, charts that cannot be read counted too) instead of the first.
std::string chart_data_from_simfile(const std::filesystem::path& path, int chart_number,
                                    const simfile::WarningSink& warn);

}  // namespace qel::transfer
