/*
 * Turns the arguments of qel-convert into a CommandLine and holds its help and version texts.
 * Parsing goes from the general to the particular: render is handed on unread, then help and
 * version are looked for anywhere, then the first argument picks the command, which decides the
 * options and the number of input files accepted. What depends on several arguments together is
 * checked after the loop, so options may come in any order. Whatever does not fit is thrown as a
 * UsageError.
 */
#include "CommandLine.h"

#include "chart-input/ChartSource.h"

#include <optional>

namespace qel::tools {

namespace {

// Names are matched exactly, case included. "render" is not among them because
// parse_command_line() deals with it before calling this.
CommandLine::Action parse_action(const std::string& command) {
    if (command == "to-qel") {
        return CommandLine::Action::ToQel;
    }
    if (command == "to-sm") {
        return CommandLine::Action::ToSm;
    }
    if (command == "stats") {
        return CommandLine::Action::Stats;
    }
    if (command == "diff") {
        return CommandLine::Action::Diff;
    }
    if (command == "check") {
        return CommandLine::Action::Check;
    }
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string> arguments) {
    CommandLine line;
    // Tested before the search for --help, so that "render --help" reaches qel-render with its
    // arguments untouched.
    if (!arguments.empty() && arguments.front() == "render") {
        line.action = CommandLine::Action::Render;
        line.render_arguments.assign(arguments.begin() + 1, arguments.end());
        return line;
    }
    // Help and version win over any mistake elsewhere, and the first of the two found decides:
    // "bogus --help" gives the help. Even an option's value is looked at, so "to-sm --meter
    // --help" does too.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
    }
    // Has to come before front() below, which must not be called on an empty span.
    if (arguments.empty()) {
        throw UsageError("no command given");
    }
    // The command must come first: "--json stats FILE" fails here with the unknown command
    // '--json'.
    const std::string& command = arguments.front();
    line.action = parse_action(command);
    const bool to_sm = line.action == CommandLine::Action::ToSm;
    const bool diff = line.action == CommandLine::Action::Diff;
    const bool check = line.action == CommandLine::Action::Check;
    const std::size_t inputs = diff ? 2 : 1;

    std::vector<std::string> input_paths;
    // Optional, so that an option left out can be told from one given an empty value: --meter ""
    // passes the check for to-sm below.
    std::optional<std::string> meter, style;
    std::optional<int> second_chart_number;
    bool chart_given = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Steps index on to the value, so the loop does not read it again as an argument. The
        // value is taken whatever it looks like: "--style --json" makes the style "--json". The
        // message still names the option, since argument stays bound to the element it was taken
        // from.
        const auto value = [&]() -> const std::string& {
            if (++index >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[index];
        };
        // Each option is tested together with the commands that accept it. With another command it
        // falls through to the unknown option error, as --chart does with to-sm. When an option is
        // repeated, the last value stands.
        if (!to_sm && argument == "--chart") {
            line.chart_number = parse_chart_number(value());
            chart_given = true;
        } else if (check && argument == "--all") {
            line.all_charts = true;
        } else if (diff && argument == "--chart-b") {
            second_chart_number = parse_chart_number(value());
        } else if ((line.action == CommandLine::Action::Stats || diff || check) && argument == "--json") {
            line.json = true;
        } else if (line.action == CommandLine::Action::Stats && argument == "--feet") {
            line.feet = true;
        } else if (to_sm && argument == "--meter") {
            meter = value();
        } else if (to_sm && argument == "--style") {
            // A lone "-" or an empty argument counts as an input path. A file whose name starts
            // with a dash has to be written like "./-x.sm"; there is no "--" to end the options.
            style = value();
        } else if (argument.size() > 1 && argument.front() == '-') {
            throw UsageError("unknown option '" + argument + "' for " + command);
        } else if (input_paths.size() == inputs && !diff) {
            throw UsageError(command + " takes one input file, got '" + input_paths.front() + "' and '" + argument +
                             "'");
        } else if (input_paths.size() == inputs) {
            throw UsageError("diff takes two input files, got a third: '" + argument + "'");
        } else {
            input_paths.push_back(argument);
        }
    }

    // Too many paths were refused in the loop, so past this check there are exactly as many as the
    // command needs, and front() and back() below are valid.
    if (input_paths.size() < inputs) {
        throw UsageError(command + (diff ? " needs two input files" : " needs an input file"));
    }
    // chart_given is needed because chart_number alone does not show whether the option was there;
    // "--chart 1 --all" is refused as well.
    if (line.all_charts && chart_given) {
        throw UsageError("check takes --chart N or --all, not both");
    }
    if (to_sm && (!meter || !style)) {
        throw UsageError("to-sm needs --meter and --style");
    }
    line.input_path = input_paths.front();
    if (diff) line.second_input_path = input_paths.back();
    // Without --chart-b the second file uses the number of the first: "--chart 3" compares chart 3
    // with chart 3. Filled in only now, because --chart may come after --chart-b.
    line.second_chart_number = second_chart_number.value_or(line.chart_number);
    // For commands other than to-sm both texts are left empty.
    line.meter = meter.value_or("");
    line.style = style.value_or("");
    return line;
}

// Written by hand, not derived from the parser: a change to the commands or options above has to
// be repeated here. The options of render are read by qel-render, not in this code.
std::string help_text() {
    return "Usage:\n"
           "  qel-convert to-qel FILE.sm [--chart N]\n"
           "  qel-convert to-sm CHART.json --meter M --style S\n"
           "  qel-convert stats FILE [--chart N] [--json] [--feet]\n"
           "  qel-convert diff A B [--chart N] [--chart-b M] [--json]\n"
           "  qel-convert check FILE [--chart N | --all] [--json]\n"
           "  qel-convert render FILE [--chart N] -o OUT.png|OUT.svg\n"
           "  qel-convert --help | --version\n"
           "\n"
           "to-qel  Prints the chart data of the first chart of the SM simfile FILE.sm\n"
           "        (or of its N-th chart, counting from 1) as one line of JSON. An SSC\n"
           "        simfile (.ssc) is read as well.\n"
           "to-sm   Reads chart data (JSON) from CHART.json and prints an SM simfile\n"
           "        holding that one chart, with meter M and steps type \"qel-\" followed\n"
           "        by S. A meter of digits only is taken as a number, any other as text.\n"
           "stats   Prints the figures of the first (or N-th) chart of FILE: an SM or\n"
           "        SSC simfile, chart data (JSON) or an archive as qel-edits exports it\n"
           "        (its song.sm). Notes, jumps and hands per player, holds, rolls,\n"
           "        mines, measures, the stream breakdown at each level and the notes\n"
           "        of each measure; from a simfile with #BPMS also the length in\n"
           "        seconds and the notes per second of each measure and at the peak,\n"
           "        and for dance charts the counts of the foot placement (crossovers,\n"
           "        footswitches, jacks, brackets...); with --feet also the foot on\n"
           "        each arrow of each row. One \"name: value\" line each, or with\n"
           "        --json one JSON object.\n"
           "diff    Compares the first (or N-th) chart of A with that (or the M-th)\n"
           "        of B, each a file as stats takes it, note by note on player, beat\n"
           "        and column: notes added (only in B), removed (only in A) and\n"
           "        changed (another kind, or a hold or roll of another length), and\n"
           "        the timing when both files have one. Prints a summary line, then\n"
           "        one line per measure that differs, or with --json one JSON object.\n"
           "        Exit status 0 when the charts are the same, 1 when they differ, 2\n"
           "        on trouble (as diff does).\n"
           "check   Checks the first (or N-th, or with --all every) chart of FILE, a\n"
           "        file as stats takes it, before an upload: one line per finding,\n"
           "        \"LEVEL CODE measure M beat B (line L): what was found\" (place and\n"
           "        line where there are some; \"chart N: \" before it with --all), or\n"
           "        with --json one JSON array. Levels: error, warning, note. Exit\n"
           "        status 0 without errors and warnings, 1 with any, 2 on trouble.\n"
           "render  Draws a chart of FILE as an image: runs qel-render, installed beside\n"
           "        qel-convert, with the arguments that follow (see qel-render --help).\n"
           "\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print version information and exit\n"
           "\n"
           "Output goes to the standard output only when the whole conversion succeeds.\n"
           "On failure one line on the standard error stream names the file and the\n"
           "problem, and the exit status is 1 (2 for diff and check). A command line that cannot\n"
           "be understood is reported the same way, with a pointer to --help, and exits\n"
           "with status 2.\n"
           "Warnings about notes written in a fallback form, or left out because a row\n"
           "is wider than the chart's columns, go to the standard error stream after a\n"
           "successful conversion.\n";
}

std::string version_text() {
    // QEL_VERSION must be a string literal, as it is joined with its neighbours at compile time.
    // The space before it is needed too, or the name would be read as a suffix of the literal.
    return "qel-convert (QEL Tools) " QEL_VERSION
           "\n"
           "Copyright (C) 2026 The QEL Tools developers.\n"
           "All rights reserved; no licence to copy or change this program is granted.\n";
}

}  // namespace qel::tools
