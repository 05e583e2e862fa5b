#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace qel::edits {

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the user asked qel-edits to do.
struct CommandLine {
    enum class Action { Help, Version, List, Export, Import, Backup, Check, History, Restore, Diff };

    Action action = Action::Help;
    // Sign-in, shared by every command.
    std::optional<std::string> account;
    bool password_stdin = false;
    std::optional<std::string> service_root;  // the production root when not given
    std::optional<std::string> ca_file;
    // list, check, history, diff
    bool json = false;
    // export, import, restore; history: the edit shown ("" for every edit)
    std::string edit_id;
    std::optional<std::string> output_path;  // export -o
    bool force = false;  // export: replace a file; import: send a chart that is refused
    std::string input_path;  // import, diff; restore: the backup folder or the archive
    int chart_number = 1;
    bool yes = false;  // import, restore: no question asked
    bool dry_run = false;  // import, restore: nothing sent; backup: nothing written
    // import, restore ARCHIVE --backup: the replaced steps into its history
    std::optional<std::string> backup_folder;
    // restore --version: the archive restored, 0 the current one, N the N-th
    // newest older version (1 the newest of them)
    std::size_t version = 0;
    // backup, check, history
    std::string folder;
    bool refresh = false;
    bool quiet = false;
    std::optional<std::size_t> keep;  // older versions kept of each edit; all without a value
};

// Parses the arguments after the program name; throws UsageError. Options may
// come before or after the command; "--" ends them. "--help" (or "-h") or
// "--version" before any "--" asks for that text, whatever else is given,
// but for restore, where "--version N" names the version restored.
CommandLine parse_command_line(std::span<const std::string> arguments);

// The text printed by --help.
std::string help_text();

// The text printed by --version: program, package and version, copyright.
std::string version_text();

}  // namespace qel::edits
