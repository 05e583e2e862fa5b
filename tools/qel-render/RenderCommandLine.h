#pragma once

#include <span>
#include <string>

namespace qel::tools {

// What the user asked qel-render to do.
struct RenderCommandLine {
    enum class Action { Help, Version, Render };
    enum class Format { Png, Svg };

    Action action = Action::Help;
    std::string input_path;  // the chart drawn (with --diff, B)
    int chart_number = 1;  // 1 is the first chart
    // --diff A B: the chart A that input_path's chart is drawn against, and
    // the number of B's chart (--chart-b, else --chart).
    std::string diff_path;
    int second_chart_number = 1;
    std::string output_path;
    Format format = Format::Png;  // from the output file's name
    // Each step marked with its foot, with the placement's counts (charts
    // that get a foot placement); --no-feet leaves both out.
    bool feet = true;
};

// Parses the arguments after the program name; throws UsageError. "--help"
// (or "-h") or "--version" anywhere asks for that text, the first of them
// winning; otherwise FILE (or --diff A B) and -o OUT are needed, and OUT
// must end in ".png" or ".svg" (in any case).
RenderCommandLine parse_render_command_line(std::span<const std::string> arguments);

std::string render_help_text();
std::string render_version_text();

}  // namespace qel::tools
