/*
 * Turns the arguments into a RenderCommandLine and holds the help and version texts. Parsing takes
 * two passes: the first looks only for a request for one of those texts and ends there, the second
 * collects paths and chart numbers. What depends on the whole line, such as a missing file or the
 * ending of the output's name, is checked after the second pass, so options and files may come in
 * any order.
 */
#include "RenderCommandLine.h"

#include "chart-input/ChartSource.h"
#include "chart-input/CommandError.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace qel::tools {

namespace {

bool ends_with_ignoring_case(const std::string& text, const std::string& suffix) {
    // The length test has to come first: std::equal gets no end for `text` and would run past its
    // beginning if it were shorter than `suffix`.
    return text.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // of a non-ASCII name can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Only the very end counts: "a.svg.PNG" is a PNG, while "song" and "song.jpg" throw.
RenderCommandLine::Format format_of(const std::string& output_path) {
    if (ends_with_ignoring_case(output_path, ".png")) return RenderCommandLine::Format::Png;
    if (ends_with_ignoring_case(output_path, ".svg")) return RenderCommandLine::Format::Svg;
    throw UsageError("the output file's name must end in .png or .svg, got '" + output_path + "'");
}

}  // namespace

RenderCommandLine parse_render_command_line(std::span<const std::string> arguments) {
    RenderCommandLine line;
    // Option values are looked at as well, so "-o --help" asks for the help, and a mistake
    // elsewhere on the line goes unreported when one of these is present.
    for (const std::string& argument : arguments) {
        // `line` is still untouched here and its default action is Help; another default would
        // break this return.
        if (argument == "--help" || argument == "-h") return line;
        if (argument == "--version") {
            line.action = RenderCommandLine::Action::Version;
            return line;
        }
    }
    // Optionals tell an option that was not given from one that was, which the checks after the
    // loop rely on.
    std::optional<std::string> input_path, output_path, diff_path;
    std::optional<int> second_chart;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Moves `index` on to the value, so the loop does not meet it again as an argument.
        // `argument` still refers to the option, which the message names. The value is taken
        // whatever it looks like: "-o --x.png" writes to "--x.png".
        const auto value = [&]() -> const std::string& {
            if (++index >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[index];
        };
        // A repeated --chart, --chart-b or -o replaces the earlier value; only a second --diff is
        // an error.
        if (argument == "--chart") {
            line.chart_number = parse_chart_number(value());
        } else if (argument == "--chart-b") {
            second_chart = parse_chart_number(value());
        } else if (argument == "--diff") {
            if (diff_path) throw UsageError("--diff is given twice");
            // --diff takes just A as its value; B arrives as the plain argument that becomes the
            // input path, before or after it.
            diff_path = value();
        } else if (argument == "-o" || argument == "--output") {
            output_path = value();
        } else if (argument == "--no-feet") {
            line.feet = false;
        } else if (argument.size() > 1 && argument.front() == '-') {
            // The length test above lets a lone "-" through as a file name.
            throw UsageError("unknown option '" + argument + "'");
        } else if (input_path) {
            throw UsageError("one input file is drawn, got '" + *input_path + "' and '" + argument + "'");
        } else {
            input_path = argument;
        }
    }
    // After "--diff A" alone, A has gone to the option and no input is left, so the message asks
    // for both files.
    if (!input_path) throw UsageError(diff_path ? "--diff needs two files, A and B" : "no input file given");
    if (second_chart && !diff_path) throw UsageError("--chart-b is for --diff A B");
    if (!output_path) throw UsageError("no output file given (-o OUT.png or -o OUT.svg)");
    line.action = RenderCommandLine::Action::Render;
    line.input_path = *input_path;
    line.diff_path = diff_path.value_or("");
    // Resolved after the loop so that --chart may follow --diff. "--diff A B --chart 3" gives 3
    // for both charts; adding "--chart-b 5" keeps 3 for A and gives 5 for B.
    line.second_chart_number = second_chart.value_or(line.chart_number);
    line.output_path = *output_path;
    // Throws for an unknown ending, so this is reported only once both an input and an output are
    // known to be there.
    line.format = format_of(*output_path);
    return line;
}

std::string render_help_text() {
    // The text repeats facts the code holds elsewhere: the 64 megapixels are plain words here
    // while render_chart compares with max_image_pixels, and the default of --chart-b is set by
    // the parser. A change there needs one here.
    return "Usage:\n"
           "  qel-render FILE [--chart N] [--no-feet] -o OUT.png|OUT.svg\n"
           "  qel-render --diff A B [--chart N] [--chart-b M] [--no-feet] -o OUT.png|OUT.svg\n"
           "  qel-render --help | --version\n"
           "\n"
           "Draws the first chart of FILE (or its N-th chart, counting from 1) as one\n"
           "image: the notefield with the measures in columns side by side, notes\n"
           "drawn as the steps type's pads show them (arrows, the five pump panels or\n"
           "bars) and coloured by their rhythm, with a time ruler and the BPM changes\n"
           "and stops marked when the file has timing, the density graph of the whole\n"
           "chart above it and the chart's figures beside it. FILE is an SM or SSC\n"
           "simfile, chart data (JSON; it has no timing, so the density is given per\n"
           "measure) or an archive as qel-edits exports it (its song.sm). The name of\n"
           "OUT decides the format: .png for a PNG image, .svg for an SVG drawing.\n"
           "No display is needed. The same command runs as 'qel-convert render'.\n"
           "\n"
           "A chart that gets a foot placement (dance-single, dance-double,\n"
           "dance-couple and dance-routine, with timing) has each step marked with the\n"
           "foot that takes it, as 'qel-convert stats --feet' places them: a light disc\n"
           "with L for the left heel, a light square with l for the left toe, a dark\n"
           "disc with R for the right heel, a dark square with r for the right toe; the\n"
           "legend has a key to them and the figures the placement's counts. Other\n"
           "charts are drawn without marks, and the figures say why.\n"
           "\n"
           "With --diff A B the chart of B is drawn against the chart of A, compared\n"
           "as 'qel-convert diff A B' compares them: notes only in A are drawn as\n"
           "white outlines where they were (removed), notes only in B are framed in\n"
           "green (added), notes in both with another kind or length in magenta\n"
           "(changed), and every measure that differs has a white bar in the margin\n"
           "beside its number; a key below the note legend says which mark is which.\n"
           "\n"
           "  --chart N        draw the N-th chart of FILE (with --diff, of A and B)\n"
           "  --diff A         draw B against A (A comes before B)\n"
           "  --chart-b M      with --diff, the M-th chart of B (default: N)\n"
           "  --no-feet        leave out the foot marks and the placement's counts\n"
           "  -o, --output OUT  write the image to OUT\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print version information and exit\n"
           "\n"
           "Long charts are drawn smaller; a chart whose image would pass 64 megapixels\n"
           "is refused. On failure nothing is written, one line on the standard error\n"
           "stream names the file and the problem, and the exit status is 1. A command\n"
           "line that cannot be understood is reported the same way, with a pointer to\n"
           "--help, and exits with status 2.\n";
}

std::string render_version_text() {
    // QEL_VERSION is joined to its neighbours by the compiler, so it must be defined as a string
    // literal.
    return "qel-render (QEL Tools) " QEL_VERSION
           "\n"
           "Copyright (C) 2026 The QEL Tools developers.\n"
           "All rights reserved; no licence to copy or change this program is granted.\n";
}

}  // namespace qel::tools
