#include "service/ReplyRecord.h"
#include <nlohmann/json.hpp>

namespace qel::service {

ReplyRecord::ReplyRecord(const ordered_json& value, std::string call, std::string name)
    : value_(value), call_(std::move(call)), name_(std::move(name)) {}

// Gives false where at() would throw for a value that is not an object. A member that holds null
// counts as present.
bool ReplyRecord::has(std::string_view member) const {
    return value_.is_object() && value_.find(member) != value_.end();
}

const ordered_json& ReplyRecord::at(std::string_view member) const {
    // Checked apart because find() on a non-object also gives end(), which would be reported as a
    // missing member.
    if (!value_.is_object()) throw ReplyError(call_ + ": " + name_ + " is not an object");
    const auto found = value_.find(member);
    if (found == value_.end())
        throw ReplyError(call_ + ": " + name_ + " has no \"" + std::string(member) + "\" member");
    return *found;
}

ReplyRecord ReplyRecord::record(std::string_view member) const {
    const ordered_json& value = at(member);
    // fail() always throws, so the code after such a check can rely on the type.
    if (!value.is_object()) fail(member, "an object");
    return ReplyRecord(value, call_, "the \"" + std::string(member) + "\" record");
}

const ordered_json& ReplyRecord::array(std::string_view member) const {
    const ordered_json& value = at(member);
    if (!value.is_array()) fail(member, "an array");
    return value;
}

const std::string& ReplyRecord::text(std::string_view member) const {
    const ordered_json& value = at(member);
    if (!value.is_string()) fail(member, "text");
    return value.get_ref<const std::string&>();
}

// A number comes back as its JSON text, so 7 gives "7" and 1.5 gives "1.5".
std::string ReplyRecord::shown_text(std::string_view member) const {
    const ordered_json& value = at(member);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    throw ReplyError(call_ + ": \"" + std::string(member) + "\" is " + value.type_name() + ", not a text or number");
}

void ReplyRecord::fail(std::string_view member, const char* wanted) const {
    throw ReplyError(call_ + ": \"" + std::string(member) + "\" is not " + wanted);
}

}  // namespace qel::service
