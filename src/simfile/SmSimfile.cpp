/*
 * Pairs an ordered vector with an index of upper-cased keys; entries are never erased, so the
 * stored positions stay valid.
 */
#include "simfile/SmSimfile.h"

#include "AsciiText.h"

namespace qel::simfile {

void SmSimfile::set_property(const std::string& key, const std::string& value) {
    // size() is the slot a new entry will take, so this runs before emplace_back.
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

}  // namespace qel::simfile
