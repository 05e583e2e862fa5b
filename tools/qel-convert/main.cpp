// qel-convert: converts between SM simfiles and the service's chart data.
// Prints the whole result or, on failure, one line on the standard error
// stream and nothing on the standard output (exit status 1).

#include "CommandLine.h"
#include "Commands.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace qel::tools;

// Keeps a message on one line whatever text it quotes.
std::string one_line(std::string message) {
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return message;
}

int fail(const std::string& message) {
    std::cerr << "qel-convert: " << one_line(message) << '\n';
    return 1;
}

CommandOutput run(const CommandLine& line) {
    if (line.action == CommandLine::Action::ToQel) {
        return sm_file_to_qel(line.input_path, line.chart_number);
    }
    return qel_file_to_sm(line.input_path, line.meter, line.style);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    try {
        const CommandLine line = parse_command_line(arguments);
        if (line.action == CommandLine::Action::Help) {
            std::cout << help_text();
            return 0;
        }
        const CommandOutput output = run(line);
        std::cout << output.text << std::flush;
        if (!std::cout) {
            return fail("cannot write the output");
        }
        for (const std::string& warning : output.warnings) {
            std::cerr << "qel-convert: warning: " << one_line(warning) << '\n';
        }
        return 0;
    } catch (const UsageError& e) {
        return fail(std::string(e.what()) + " (see qel-convert --help)");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
