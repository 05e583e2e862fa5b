#include "DemoService.h"

#include <strings.h>

namespace qel::demo {

std::optional<std::string> LoggedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

ordered_json LoggedRequest::json() const { return ordered_json::parse(body); }

}  // namespace qel::demo
