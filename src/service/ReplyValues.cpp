// Reading the service's loose JSON values: the success test and id texts.
#include "service/ReplyValues.h"

#include "service/HttpsClient.h"

#include "PercentEncoding.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qel::service {

// Texts, arrays and objects are judged by emptiness alone, so "false", "0" and [0] all succeed.
bool counts_as_success(const ordered_json& reply) {
    // The const operator[] used below requires the key to exist, so this check has to come first.
    if (!reply.is_object() || !reply.contains("success")) throw ServiceError("the reply has no \"success\" member");
    const ordered_json& success = reply["success"];
    switch (success.type()) {
    case ordered_json::value_t::null:
        return false;
    case ordered_json::value_t::boolean:
        return success.get<bool>();
    // The parser stores -5 as signed, 5 as unsigned and 5.0 as a float, so each number type has
    // its own case.
    case ordered_json::value_t::number_integer:
        return success.get<std::int64_t>() != 0;
    case ordered_json::value_t::number_unsigned:
        return success.get<std::uint64_t>() != 0;
    case ordered_json::value_t::number_float:
        return success.get<double>() != 0.0;
    case ordered_json::value_t::string:
        return !success.get_ref<const std::string&>().empty();
    case ordered_json::value_t::array:
    case ordered_json::value_t::object:
        return !success.empty();
    default:
        return true;
    }
}

std::string id_text(const ordered_json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer() || id.is_number_unsigned()) return id.dump();
    // A whole number may arrive as a float: 12.0 gives "12", where dump() would give "12.0". A
    // value such as 12.5, or one of magnitude 2^63 or more, falls through to the throw; converting
    // 2^63 to int64 would be undefined.
    if (id.is_number_float()) {
        const double value = id.get<double>();
        // 2^63 is exact as a double; every whole value below it fits an int64.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.2233720368547758e18)
            return std::to_string(static_cast<std::int64_t>(value));
    }
    throw ServiceError("an edit id is neither a text nor a whole number: " + std::string(id.type_name()));
}

std::string id_path_segment(const ordered_json& id) {
    const std::string text = id_text(id);
    // A number's text holds only digits and perhaps a minus sign, which need no encoding.
    if (!id.is_string()) return text;
    // Dots are unreserved, so percent_encode would leave these two as they are, and a URL parser
    // would resolve them as path steps. A longer run such as "..." is an ordinary segment.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    return percent_encode(text);
}

}  // namespace qel::service
