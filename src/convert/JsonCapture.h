#pragma once

// Builds one JSON value from the events of a streaming parse, for the rare
// values that the streaming chart data reader needs whole: the ones it has to
// show in an error message.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qel::convert {

class JsonCapture {
public:
    // Starts a value; `container` is the array or object just opened (it may
    // already hold the elements seen so far).
    void start(nlohmann::ordered_json container);

    // Event handlers; each returns true once the value is complete.
    bool value(nlohmann::ordered_json scalar);
    bool open(nlohmann::ordered_json container);
    bool close();
    void key(std::string name) { key_ = std::move(name); }

    bool active() const { return !open_.empty(); }
    nlohmann::ordered_json take() { return std::move(root_); }

private:
    nlohmann::ordered_json& insert(nlohmann::ordered_json value);

    nlohmann::ordered_json root_;
    std::vector<nlohmann::ordered_json*> open_;  // the containers open, innermost last
    std::string key_;
};

}  // namespace qel::convert
