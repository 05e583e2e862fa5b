#pragma once

#include "demo/DemoService.h"

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace qel::demo {

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What qel-demo-service was asked to do.
struct DemoCommandLine {
    bool help = false;
    DemoOptions options;
    std::optional<std::filesystem::path> ca_out;  // where to copy the CA's PEM
};

// Parses the arguments after the program name; throws UsageError.
DemoCommandLine parse_demo_command_line(std::span<const std::string> arguments);

// The text printed by --help.
std::string demo_help_text();

}  // namespace qel::demo
