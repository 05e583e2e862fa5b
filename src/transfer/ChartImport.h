#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>

namespace qel::transfer {

// Reads the simfile at `path` and converts its first chart to chart data.
// Throws (naming the file) when the file cannot be read or parsed or holds no
// chart; further charts are ignored.
nlohmann::ordered_json chart_data_from_simfile(const std::filesystem::path& path);

}  // namespace qel::transfer
