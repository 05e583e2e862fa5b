/*
 * Turns the arguments after the program name into a filled CommandLine, or throws UsageError with
 * the reason, and supplies the texts for --help and --version. A request for help or version is
 * looked for first; otherwise the options are stored as they are met and the other arguments
 * collected. Since options may stand before the command, whether they suit it is checked only
 * after all are read, against the command_options table. The arguments after the command then
 * become the edit ID, path or folder. A new option needs a branch in read_options, a line in
 * help_text and, unless every command takes it, rows in that table.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <regex>
#include <vector>

namespace qel::edits {

namespace {

using Action = CommandLine::Action;

// The whole text must be a decimal number that fits an int. from_chars takes no leading space or
// plus sign, so " 2" and "+2" are refused as well.
int parse_chart_number(const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Three ways to fail: no number or one too large sets error, "2x" stops with end before the x,
    // and "0" or "-1" parses but is below 1.
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        throw UsageError("--chart needs a chart number from 1, got '" + text + "'");
    return number;
}

// Shared by --keep and --version, where 0 is a valid value. The caller passes the option name and
// a description of the number, which go into the message.
std::size_t parse_count(const std::string& text, const std::string& option, const char* what) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The target is unsigned, so from_chars does not accept a minus sign: "-1" ends here as an
    // error and does not wrap round to a huge count.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError(option + " needs " + what + " from 0, got '" + text + "'");
    return number;
}

// Names must match exactly, including case. Help and Version have no command word; they are set
// only in parse_command_line.
Action parse_action(const std::string& command) {
    if (command == "list") return Action::List;
    if (command == "export") return Action::Export;
    if (command == "import") return Action::Import;
    if (command == "backup") return Action::Backup;
    if (command == "check") return Action::Check;
    if (command == "history") return Action::History;
    if (command == "restore") return Action::Restore;
    if (command == "diff") return Action::Diff;
    throw UsageError("unknown command '" + command + "'");
}

// The commands each command-specific option belongs to.
struct OptionUse {
    // The long spelling, as read_options records it: "-o" has become "--output" by then and any
    // "=value" is cut off.
    const char* name;
    Action action;
};
// One row for each pair of option and command, so an option of several commands is repeated. An
// option without a row counts as a sign-in option and is accepted by every command, so leaving out
// the rows of a new option lets it through everywhere.
constexpr OptionUse command_options[] = {
    {"--json", Action::List},      {"--json", Action::Check},      {"--json", Action::History},
    {"--output", Action::Export},  {"--force", Action::Export},    {"--force", Action::Import},
    {"--chart", Action::Import},   {"--yes", Action::Import},      {"--dry-run", Action::Import},
    {"--backup", Action::Import},  {"--refresh", Action::Backup},  {"--quiet", Action::Backup},
    {"--keep", Action::Backup},    {"--dry-run", Action::Backup},  {"--version", Action::Restore},
    {"--yes", Action::Restore},    {"--dry-run", Action::Restore}, {"--force", Action::Restore},
    {"--backup", Action::Restore}, {"--chart", Action::Diff},      {"--json", Action::Diff},
};

// Whether `option` may be given to the command of `action`: a sign-in option
// to every command, a command-specific one to the commands it belongs to.
bool option_allowed(const std::string& option, Action action) {
    // Set once the option is found in the table under another command. For "--keep" with list, the
    // one "--keep" row names Backup, so this turns true and the result is false; "--account"
    // matches no row, stays false here and is allowed.
    bool specific = false;
    for (const OptionUse& use : command_options) {
        if (option != use.name) continue;
        if (use.action == action) return true;
        specific = true;
    }
    return !specific;
}

// Reads the options into `line` and returns the other arguments in order.
std::vector<std::string> read_options(std::span<const std::string> arguments, CommandLine& line,
                                      std::vector<std::string>& used) {
    // Holds the command itself as its first element, then the command's operands.
    std::vector<std::string> positional;
    bool options_ended = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string argument = arguments[index];
        // A lone "-" or an empty argument is too short to be an option and counts as positional,
        // as does everything after "--".
        if (options_ended || argument.size() < 2 || argument.front() != '-') {
            positional.push_back(argument);
            continue;
        }
        // The first "--" is dropped; a second one is positional, because options_ended is tested
        // before this point.
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        std::optional<std::string> attached;
        // Only long options are split, at the first equals sign: "--output=a=b" gives the value
        // "a=b". "-o=x" is left whole and ends as an unknown option.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            attached = argument.substr(equals + 1);
            // Cut after the value is copied out, so the comparisons below, the messages and `used`
            // see the bare option name.
            argument.resize(equals);
        }
        // Renamed before it is recorded, so the table and the comparisons below need to know only
        // the long name.
        if (argument == "-o") argument = "--output";
        // Yields the attached text, which may be empty as in "--output=", or else consumes the
        // next argument. It moves the loop's index forward, so a branch may call it only once; a
        // second call would swallow another argument.
        const auto value = [&]() -> std::string {
            if (attached) return *attached;
            // The next argument is taken as it is, even when it starts with "-": "--output
            // --force" names a file "--force" and does not set the flag.
            if (++index >= arguments.size()) throw UsageError(argument + " needs a value");
            return arguments[index];
        };
        // For options that are either given or not. "--json=no" is an error, so that it cannot be
        // taken for a plain "--json".
        const auto flag = [&](bool& target) {
            if (attached) throw UsageError(argument + " takes no value");
            target = true;
        };
        // Recorded before the name is known to be valid, which does no harm as an unknown one
        // throws below. An option given twice is listed twice, and its last value is the one kept.
        used.push_back(argument);
        if (argument == "--account")
            line.account = value();
        else if (argument == "--password-stdin")
            flag(line.password_stdin);
        else if (argument == "--service")
            line.service_root = value();
        else if (argument == "--ca-file")
            line.ca_file = value();
        else if (argument == "--json")
            flag(line.json);
        else if (argument == "--output")
            line.output_path = value();
        else if (argument == "--force")
            flag(line.force);
        else if (argument == "--yes")
            flag(line.yes);
        else if (argument == "--dry-run")
            flag(line.dry_run);
        else if (argument == "--backup")
            line.backup_folder = value();
        else if (argument == "--chart")
            line.chart_number = parse_chart_number(value());
        else if (argument == "--refresh")
            flag(line.refresh);
        else if (argument == "--quiet")
            flag(line.quiet);
        else if (argument == "--dry-run")
            flag(line.dry_run);
        else if (argument == "--keep")
            line.keep = parse_count(value(), argument, "a number of older versions");
        else if (argument == "--version")
            line.version = parse_count(value(), argument, "a version number");
        else
            throw UsageError("unknown option '" + argument + "'");
    }
    return positional;
}

// Expects line.action to be set and `operands` to be without the command. What an operand means
// depends on the action, so the same position fills edit_id for some commands and folder for
// others.
void take_operands(CommandLine& line, const std::string& command, const std::vector<std::string>& operands) {
    // Demands exactly `count` operands; the indexing in the cases below relies on it having
    // passed. `what` must read well after both "needs" and "takes". With three operands, diff
    // reports the third, operands[2], as the one too many.
    const auto wanted = [&](std::size_t count, const char* what) {
        if (operands.size() < count) throw UsageError(command + " needs " + what);
        if (operands.size() > count)
            throw UsageError(command + " takes " + what + ", got also '" + operands[count] + "'");
    };
    switch (line.action) {
    case Action::List:
        wanted(0, "no other arguments");
        break;
    case Action::Export:
        wanted(1, "an edit ID");
        line.edit_id = operands[0];
        break;
    case Action::Import:
        wanted(2, "an edit ID and a simfile");
        line.edit_id = operands[0];
        line.input_path = operands[1];
        break;
    case Action::Diff:
        wanted(2, "an edit ID and a file");
        line.edit_id = operands[0];
        line.input_path = operands[1];
        break;
    case Action::Restore:
        wanted(2, "an edit ID and a backup folder or an archive");
        line.edit_id = operands[0];
        line.input_path = operands[1];
        break;
    case Action::History:
        // The ID is optional, so the expected count follows the number given: none fails asking
        // for a folder, two pass, and three fail with the message that names both. Without an ID,
        // edit_id stays empty, which stands for every edit.
        if (operands.size() > 1)
            wanted(2, "a folder and an edit ID at most");
        else
            wanted(1, "a folder");
        line.folder = operands[0];
        if (operands.size() == 2) line.edit_id = operands[1];
        break;
    // Backup and Check come here. Help and Version do not, since parse_command_line returns before
    // operands are looked at.
    default:
        wanted(1, "a folder");
        line.folder = operands[0];
        break;
    }
}

}  // namespace

// The steps depend on each other: the action must be known before options can be matched to it and
// operands assigned, and the options must be read before the command can be told from an option's
// value.
CommandLine parse_command_line(std::span<const std::string> arguments) {
    CommandLine line;
    // restore's --version takes a number rather than asking for the version text.
    const bool restoring = std::find(arguments.begin(), arguments.end(), "restore") <
                           std::find(arguments.begin(), arguments.end(), "--version");
    // A pass of its own before any real parsing, so a help request is answered even when the rest
    // would be refused, as in "bogus --help".
    for (const std::string& argument : arguments) {
        // Arguments after "--" are operands, so "diff 5 -- --help" compares with a file named
        // "--help".
        if (argument == "--") break;
        // `restoring` compares positions. In "restore 5 DIR --version 2" they are 0 and 3, so the
        // option is left for read_options. In "--version restore" they are 0 and 1 the other way
        // round, and without "restore" its search gives the end, so both print the version text.
        if (argument == "--help" || argument == "-h" || (argument == "--version" && !restoring)) {
            line.action = argument == "--version" ? Action::Version : Action::Help;
            // Nothing but the action is set in the line returned here.
            return line;
        }
    }
    std::vector<std::string> used;
    std::vector<std::string> positional = read_options(arguments, line, used);
    // Reached with no arguments and also with options alone, such as "--json".
    if (positional.empty()) throw UsageError("no command given");
    const std::string command = positional.front();
    // Set before the loop below, which compares each option with it.
    line.action = parse_action(command);
    for (const std::string& option : used)
        if (!option_allowed(option, line.action)) throw UsageError("option '" + option + "' is not one of " + command);
    take_operands(line, command, std::vector<std::string>(positional.begin() + 1, positional.end()));
    if (line.service_root && !std::regex_match(*line.service_root, std::regex("https://[^/?#@\\s]+")))
        throw UsageError("--service needs an https origin without a path or trailing slash, got '" +
                         *line.service_root + "'");
    return line;
}

// One string joined by the compiler from adjacent literals, so each line needs its own "\n" or it
// runs into the next. The usage lines repeat command_options by hand and have to be changed along
// with it.
std::string help_text() {
    return "Usage:\n"
           "  qel-edits list [--json]\n"
           "  qel-edits export ID [-o FILE] [--force]\n"
           "  qel-edits import ID FILE [--chart N] [--yes] [--dry-run] [--backup DIR]\n"
           "                   [--force]\n"
           "  qel-edits backup DIR [--refresh] [--keep N] [--dry-run] [--quiet]\n"
           "  qel-edits check DIR [--json]\n"
           "  qel-edits history DIR [ID] [--json]\n"
           "  qel-edits restore ID DIR [--version N] [--yes] [--dry-run] [--force]\n"
           "  qel-edits restore ID ARCHIVE [--backup DIR] [--yes] [--dry-run] [--force]\n"
           "  qel-edits diff ID FILE [--chart N] [--json]\n"
           "  qel-edits --help | --version\n"
           "\n"
           "Works on your edits on the data service, as the QEL Tools window does.\n"
           "\n"
           "list     Prints your edits with the window's columns: an aligned table on a\n"
           "         terminal, tab-separated lines otherwise; --json prints one JSON\n"
           "         object per edit.\n"
           "export   Saves edit ID as the window's ZIP archive, to FILE or to the name\n"
           "         the window proposes. An existing file is kept unless --force.\n"
           "import   Replaces the steps of edit ID with the first chart (or the N-th)\n"
           "         of the SM or SSC simfile FILE, or of the song.sm of an archive\n"
           "         that export or backup wrote. It shows what is replaced by what and\n"
           "         asks on a terminal (--yes: it does not); the steps it replaces are\n"
           "         saved first as an archive in DIR/history/ (--backup DIR) or in\n"
           "         $XDG_STATE_HOME/qel-edits/. --dry-run sends nothing. A chart whose\n"
           "         columns differ from the edit's style, or one without notes, is\n"
           "         sent only with --force.\n"
           "backup   Saves every edit into DIR, one archive each, with DIR/manifest.json.\n"
           "         A rerun saves only what changed (--refresh: everything) and\n"
           "         finishes a run that was stopped. An archive it replaces is kept\n"
           "         in DIR/history/ (--keep N: only the newest N of each edit).\n"
           "         --dry-run lists what it would save, keep and remove, and\n"
           "         writes nothing.\n"
           "check    Verifies the backup in DIR without signing in: every archive\n"
           "         the manifest lists (older versions too) is there with its size\n"
           "         and SHA-256, its entries read back and its chart gives the chart\n"
           "         data recorded; files the manifest does not know are listed. One\n"
           "         line per problem; --json prints one JSON object.\n"
           "history  Lists the versions DIR keeps of edit ID (or of every edit) without\n"
           "         signing in, newest first: the current archive, then version 1 (the\n"
           "         newest older one), 2, ...; each with the time it was saved, its\n"
           "         notes and measures and what changed from the version before it.\n"
           "         --json prints one JSON object.\n"
           "restore  Puts a version of edit ID back on the service: the current archive\n"
           "         in DIR, or version N as history numbers it, or an ARCHIVE that\n"
           "         export, backup or import wrote. It shows and asks as import does;\n"
           "         the steps it replaces are kept first as version 1 in DIR's\n"
           "         history (for an ARCHIVE, where import keeps them), then the\n"
           "         service's chart data is compared with what was sent.\n"
           "diff     Compares the chart of edit ID (A, from its chart view) with the\n"
           "         first chart (or the N-th) of FILE (B: a simfile, chart data or an\n"
           "         archive) as 'qel-convert diff' does, with the same output (--json\n"
           "         too): exit status 0 when they are the same, 1 when they differ, 2\n"
           "         on trouble.\n"
           "\n"
           "ID is an edit's id or, when no edit has that id, its display ID.\n"
           "\n"
           "Sign-in, for every command but check and history:\n"
           "  --account NAME    account name or e-mail (asked on the terminal if not given)\n"
           "  --password-stdin  read the password from the first line of the standard\n"
           "                    input instead of asking for it on the terminal\n"
           "  --service ROOT    the data service's https origin (default: the service the\n"
           "                    window uses)\n"
           "  --ca-file FILE    trust the certificate authority in FILE too (PEM)\n"
           "\n"
           "  -h, --help  print this help and exit\n"
           "  --version   print version information and exit\n"
           "\n"
           "Exit status: 0 when done, 1 when something failed (a refused sign-in or\n"
           "import, an edit the backup could not save; one line on the standard error\n"
           "stream each; a problem check found; a restore not verified), 2 when the\n"
           "command line cannot be understood.\n";
}

std::string version_text() {
    // QEL_VERSION must be a macro that expands to a string literal, since it is joined with the
    // literals on both sides of it.
    return "qel-edits (QEL Tools) " QEL_VERSION
           "\n"
           "Copyright (C) 2026 The QEL Tools developers.\n"
           "All rights reserved; no licence to copy or change this program is granted.\n";
}

}  // namespace qel::edits
