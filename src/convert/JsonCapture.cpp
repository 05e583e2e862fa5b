/*
 * Rebuilds one JSON value from parse events. open_ holds a pointer to each container still open,
 * from root_ inward, and new values go into the last one; when it is empty, the value in root_ is
 * complete and can be taken.
 */
#include "JsonCapture.h"

namespace qel::convert {

using nlohmann::ordered_json;

void JsonCapture::start(ordered_json container) {
    root_ = std::move(container);
    open_.assign(1, &root_);
}

// Only the innermost open container grows, so the pointers to the outer ones
// stay valid.
ordered_json& JsonCapture::insert(ordered_json value) {
    ordered_json& parent = *open_.back();
    if (parent.is_array()) {
        parent.push_back(std::move(value));
        return parent.back();
    }
    // A repeated key finds the existing member, so the last value counts. key_ is used up here,
    // before the keys of a nested object overwrite it.
    ordered_json& member = parent[key_];
    member = std::move(value);
    return member;
}

bool JsonCapture::value(ordered_json scalar) {
    if (open_.empty()) {
        root_ = std::move(scalar);
        return true;
    }
    insert(std::move(scalar));
    return false;
}

bool JsonCapture::open(ordered_json container) {
    if (open_.empty()) {
        start(std::move(container));
    } else {
        open_.push_back(&insert(std::move(container)));
    }
    return false;
}

bool JsonCapture::close() {
    // Needs an open container; root_ keeps the finished value until take.
    open_.pop_back();
    return open_.empty();
}

}  // namespace qel::convert
