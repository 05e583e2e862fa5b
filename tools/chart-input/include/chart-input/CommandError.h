#pragma once

#include <stdexcept>
#include <string>

namespace qel::tools {

// A command that failed; the message names the input file and the problem.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<path>: <reason>".
CommandError file_error(const std::string& path, const std::string& reason);

// Called from a catch block: throws the exception being handled as a
// CommandError that names the file (the SM reader's messages already do,
// with the line where one applies; others do not). A CommandError is thrown
// on unchanged.
[[noreturn]] void rethrow_naming_the_file(const std::string& path);

// Runs `command`, turning every failure into a CommandError naming `path`.
template <class Command>
auto naming_the_file(const std::string& path, Command command) -> decltype(command()) {
    try {
        return command();
    } catch (...) {
        rethrow_naming_the_file(path);
    }
}

}  // namespace qel::tools
