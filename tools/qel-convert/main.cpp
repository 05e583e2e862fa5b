// qel-convert: converts between SM simfiles and the service's chart data,
// prints the figures of a chart, compares two charts and checks charts.
// Prints the whole result or, on failure, one line on the standard error
// stream and nothing on the standard output (exit status 1). A command line
// that cannot be understood exits with status 2, so that scripts can tell a
// mistake in the call from a conversion that failed. `diff` exits as diff(1)
// does: 0 when the charts are the same, 1 when they differ (the differences
// printed), 2 on any failure; `check` the same way: 0 without errors and
// warnings, 1 with any (the findings printed), 2 on any failure.

#include "CommandLine.h"
#include "Commands.h"
#include "RenderCommand.h"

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

constexpr int conversion_failed = 1;
constexpr int usage_failed = 2;

int fail(const std::string& message, int status = conversion_failed) {
    std::cerr << "qel-convert: " << one_line(message) << '\n';
    return status;
}

int usage_fail(const std::string& message) {
    std::cerr << "qel-convert: " << one_line(message) << '\n' << "Try 'qel-convert --help' for more information.\n";
    return usage_failed;
}

CommandOutput run(const CommandLine& line) {
    if (line.action == CommandLine::Action::ToQel) {
        return sm_file_to_qel(line.input_path, line.chart_number);
    }
    if (line.action == CommandLine::Action::Stats) {
        return chart_stats(line.input_path, line.chart_number, line.json, line.feet);
    }
    if (line.action == CommandLine::Action::Check) {
        return chart_check(line.input_path, line.all_charts ? std::nullopt : std::optional<int>(line.chart_number),
                           line.json);
    }
    if (line.action == CommandLine::Action::Diff) {
        return chart_diff(line.input_path, line.chart_number, line.second_input_path, line.second_chart_number,
                          line.json);
    }
    return qel_file_to_sm(line.input_path, line.meter, line.style);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    int failed = conversion_failed;
    try {
        const CommandLine line = parse_command_line(arguments);
        if (line.action == CommandLine::Action::Diff || line.action == CommandLine::Action::Check)
            failed = usage_failed;
        if (line.action == CommandLine::Action::Render) {
            return fail(exec_qel_render(line.render_arguments));
        }
        if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Version) {
            std::cout << (line.action == CommandLine::Action::Help ? help_text() : version_text()) << std::flush;
            return std::cout ? 0 : fail("cannot write the output");
        }
        const CommandOutput output = run(line);
        std::cout << output.text << std::flush;
        if (!std::cout) {
            return fail("cannot write the output", failed);
        }
        for (const std::string& warning : output.warnings) {
            std::cerr << "qel-convert: warning: " << one_line(warning) << '\n';
        }
        return output.exit_status;
    } catch (const UsageError& e) {
        return usage_fail(e.what());
    } catch (const std::exception& e) {
        return fail(e.what(), failed);
    }
}
