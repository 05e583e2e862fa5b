#pragma once

#include "simfile/SmChart.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel::simfile {

// A chart parameter of a file that does not give a chart (an SM #NOTES with
// fewer than six fields, an SSC #NOTEDATA section without #NOTES).
struct UnreadableChart {
    int position = 0;  // as SmChart::position
    int line = 0;  // line of its #NOTES or #NOTEDATA
    std::string reason;
};

// A simfile: header properties in the order they were set or read, and its
// charts in file order.
class SmSimfile {
public:
    // Keys compare case-insensitively; setting an existing key replaces its
    // value in place, a new key goes to the end.
    void set_property(const std::string& key, const std::string& value);
    std::optional<std::string> property(std::string_view key) const;
    // Of `keys` (names of one property, such as #STOPS and its older name
    // #FREEZES), the value of the one set last; nullopt when none is set.
    std::optional<std::string> last_property_of(std::initializer_list<std::string_view> keys) const;
    const std::vector<std::pair<std::string, std::string>>& properties() const { return properties_; }

    // The charts that could be read, in file order. Those that could not are
    // listed apart, so a chart's place in the file is its `position`, never
    // its index here: pick a chart of a read file with select_chart.
    std::vector<SmChart> charts;
    std::vector<UnreadableChart> unreadable_charts;

private:
    std::vector<std::pair<std::string, std::string>> properties_;
    std::vector<std::size_t> last_set_;  // per property, the number of settings before its last one
    std::unordered_map<std::string, std::size_t> index_;  // upper-cased key -> position in properties_
    std::size_t settings_ = 0;  // set_property calls so far
};

}  // namespace qel::simfile
