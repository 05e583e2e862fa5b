/*
 * Keeps header properties in a vector in the order first set, while index_ maps each upper-cased
 * key to its slot and last_set_ records, slot by slot, when that property was last written.
 */
#include "simfile/SmSimfile.h"

#include "AsciiText.h"

namespace qel::simfile {

void SmSimfile::set_property(const std::string& key, const std::string& value) {
    const auto [it, inserted] = index_.try_emplace(ascii_upper(key), properties_.size());
    if (inserted) {
        properties_.emplace_back(key, value);
        last_set_.push_back(0);
    } else {
        properties_[it->second].second = value;
    }
    // Replacements are stamped too: after setting A, B and A again, A's stamp is above B's, so
    // last_property_of picks A.
    last_set_[it->second] = settings_++;
}

std::optional<std::string> SmSimfile::last_property_of(std::initializer_list<std::string_view> keys) const {
    const std::size_t* latest = nullptr;
    for (const std::string_view key : keys) {
        const auto it = index_.find(ascii_upper(key));
        if (it != index_.end() && (latest == nullptr || last_set_[it->second] > last_set_[*latest])) {
            latest = &it->second;
        }
    }
    if (latest == nullptr) return std::nullopt;
    return properties_[*latest].second;
}

std::optional<std::string> SmSimfile::property(std::string_view key) const {
    const auto it = index_.find(ascii_upper(key));
    if (it == index_.end()) return std::nullopt;
    return properties_[it->second].second;
}

}  // namespace qel::simfile
