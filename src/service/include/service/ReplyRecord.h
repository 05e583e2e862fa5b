#pragma once

#include "service/HttpsClient.h"

#include <string>
#include <string_view>

namespace qel::service {

// A reply, or a record inside one, lacks a member or holds one of the wrong
// kind. The message names the call and the member in words.
class ReplyError : public ServiceError {
public:
    using ServiceError::ServiceError;
};

// Reads members of one JSON object of a reply by name, throwing ReplyError
// with a message such as `chart view: the reply has no "chart" member` or
// `edit list: "songs" is not an object` instead of the JSON library's codes.
class ReplyRecord {
public:
    // `call` names the call ("chart view"); `name` the object in words
    // ("the reply", "the \"song\" record").
    ReplyRecord(const ordered_json& value, std::string call, std::string name);

    const ordered_json& value() const { return value_; }
    bool has(std::string_view member) const;

    // The member, of any kind.
    const ordered_json& at(std::string_view member) const;
    // The member as an object, read on as a record of its own.
    ReplyRecord record(std::string_view member) const;
    // The member, which must be an array.
    const ordered_json& array(std::string_view member) const;
    // The member, which must be a text.
    const std::string& text(std::string_view member) const;
    // The member as the user sees it, in the edit list, the chart viewer and
    // an export's proposed name alike: a text unchanged; a whole number in
    // decimal digits, any other number in the shortest decimal form that reads
    // back as the same value. Anything else throws ReplyError.
    std::string shown_text(std::string_view member) const;

private:
    [[noreturn]] void fail(std::string_view member, const char* wanted) const;

    const ordered_json& value_;
    std::string call_;
    std::string name_;
};

}  // namespace qel::service
