#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace qel::edits {

// No terminal to ask on, or it could not be read.
class TerminalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks on the controlling terminal (/dev/tty, whatever the standard streams
// are) and returns the line typed, without its line end. With `hidden` the
// typing is not shown (the terminal's echo is off until the line ends, and on
// again whatever happens). A stop request (Ctrl-C) ends the wait with
// files::Stopped.
std::string ask_on_terminal(const std::string& prompt, bool hidden);

// The first line of the standard input, without its line end ("\n" or
// "\r\n"); the rest of the input is not read.
std::string first_line_of_stdin();

bool stdin_is_terminal();
bool stdout_is_terminal();

// Asks `question` on the terminal (ask_on_terminal): true for an answer of
// "y" or "yes" in any case, false for anything else, an empty line included.
bool ask_yes_no(const std::string& question);
// Columns of the terminal on the standard output, 80 when unknown.
std::size_t terminal_columns();

// `text` safe to print on a terminal: control characters (C0, DEL, C1) as
// escapes ("\t", "\n", "\r", "\x1b", "\u009b"), so that a text from the
// service can neither break a line nor steer the terminal.
std::string printable(const std::string& text);

// Columns `text` (UTF-8, printable) takes on a terminal: two for wide East
// Asian characters, none for combining marks.
std::size_t display_width(const std::string& text);

}  // namespace qel::edits
