#pragma once

#include "chart-input/CommandError.h"

#include <span>
#include <string>
#include <vector>

namespace qel::tools {

// What the user asked qel-convert to do.
struct CommandLine {
    enum class Action { Help, Version, ToQel, ToSm, Stats, Diff, Check, Render };

    Action action = Action::Help;
    std::string input_path;
    std::string second_input_path;  // diff: chart B's file
    int chart_number = 1;  // to-qel, stats, diff, check: 1 is the first chart
    bool all_charts = false;  // check: every chart (--all)
    int second_chart_number = 1;  // diff: chart B's (--chart-b, else --chart)
    bool json = false;  // stats, diff, check
    bool feet = false;  // stats: the feet of each row as well
    std::string meter;  // to-sm
    std::string style;  // to-sm
    std::vector<std::string> render_arguments;  // render: every argument after "render", for qel-render
};

// Parses the arguments after the program name; throws UsageError.
// "--help" (or "-h") or "--version" anywhere asks for that text, whatever else
// is given; the first of them wins. "render" hands every later argument, those
// included, to qel-render unread.
CommandLine parse_command_line(std::span<const std::string> arguments);

// The text printed by --help.
std::string help_text();

// The text printed by --version: program, package and version, copyright.
std::string version_text();

}  // namespace qel::tools
