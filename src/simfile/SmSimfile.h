#pragma once

#include "simfile/SmChart.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel::simfile {

// A simfile: header properties in the order they were set or read, and its
// charts in file order.
class SmSimfile {
public:
    // Keys compare case-insensitively; setting an existing key replaces its
    // value in place, a new key goes to the end.
    void set_property(const std::string& key, const std::string& value);
    std::optional<std::string> property(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& properties() const { return properties_; }

    std::vector<SmChart> charts;

private:
    std::vector<std::pair<std::string, std::string>> properties_;
};

// Reads SM text (bytes as found on disk). `source_name` names the file in
// error messages. Throws SimfileError.
SmSimfile read_simfile(std::string_view bytes, const std::string& source_name);
SmSimfile read_simfile_file(const std::filesystem::path& path);

// Writes SM text, UTF-8, LF line breaks, values escaped so they read back
// unchanged.
std::string write_simfile(const SmSimfile& simfile);

}  // namespace qel::simfile
