#pragma once

#include "simfile/SmChart.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    std::unordered_map<std::string, std::size_t> index_;  // upper-cased key -> position in properties_
};

// Reads SM text (bytes as found on disk). `source_name` names the file in
// error messages. Throws SimfileError.
//
// Properties: every parameter but #NOTES/#NOTES2; the key trimmed, as spelled
// in the file (lookups ignore case); a later duplicate replaces the value of
// an earlier one; the value is the first value component, trimmed (except
// DISPLAYBPM and ATTACKS, whose components are trimmed and joined with ':');
// a parameter without ':' has the value "". Charts: every #NOTES/#NOTES2 with
// at least six value components (fewer: skipped; more: extras ignored). Text
// that is not valid UTF-8 is decoded as Windows-1252 (see TextDecoding.h).
// A file without any usable chart is not an error: `charts` is then empty.
SmSimfile read_simfile(std::string_view bytes, const std::string& source_name);
SmSimfile read_simfile_file(const std::filesystem::path& path);

// Writes SM text, UTF-8, LF line breaks, values escaped so they read back
// unchanged. Properties come first, one `#KEY:value;` line each in the order
// set, then a blank line and the charts in the customary layout. Chart fields
// left empty get defaults: difficulty "Edit", radar values 22 zeros; the
// description and meter are written as given. Text that is not valid UTF-8 is
// written decoded as Windows-1252. Throws SimfileError for a property named
// NOTES or NOTES2 (it would read back as a chart).
std::string write_simfile(const SmSimfile& simfile);

}  // namespace qel::simfile
