#include "simfile/SmSimfile.h"

#include "simfile/AsciiText.h"
#include "simfile/FileReading.h"
#include "simfile/SimfileError.h"

#include <algorithm>

namespace qel::simfile {

void SmSimfile::set_property(const std::string& key, const std::string& value) {
    const auto [it, inserted] = index_.try_emplace(ascii_upper(key), properties_.size());
    if (inserted) {
        properties_.emplace_back(key, value);
    } else {
        properties_[it->second].second = value;
    }
}

std::optional<std::string> SmSimfile::property(std::string_view key) const {
    const auto it = index_.find(ascii_upper(key));
    if (it == index_.end()) return std::nullopt;
    return properties_[it->second].second;
}

SmSimfile read_simfile_file(const std::filesystem::path& path) {
    return read_simfile(read_file_bytes(path), path.string());
}

const SmChart& select_chart(const SmSimfile& simfile, int position, const std::string& source_name) {
    const std::size_t count = simfile.charts.size() + simfile.unreadable_charts.size();
    if (count == 0) throw SimfileError(source_name, 0, "has no chart");
    if (position < 1 || static_cast<std::size_t>(position) > count) {
        throw SimfileError(source_name, 0,
                           "has " + std::to_string(count) + (count == 1 ? " chart" : " charts") + ", no chart " +
                               std::to_string(position));
    }
    const auto at = [position](const auto& chart) { return chart.position == position; };
    const auto unreadable = std::find_if(simfile.unreadable_charts.begin(), simfile.unreadable_charts.end(), at);
    if (unreadable != simfile.unreadable_charts.end()) {
        throw SimfileError(source_name, unreadable->line,
                           "chart " + std::to_string(position) + " cannot be read: " + unreadable->reason);
    }
    const auto chart = std::find_if(simfile.charts.begin(), simfile.charts.end(), at);
    if (chart == simfile.charts.end()) {
        throw SimfileError(source_name, 0, "has no chart " + std::to_string(position));  // not read from a file
    }
    return *chart;
}

}  // namespace qel::simfile
