#include "Terminal.h"

#include "files/StopRequest.h"
#include "service/SecretMemory.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qel::edits {
namespace {

class TerminalFile {
public:
    // O_NOCTTY keeps the open from changing the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    TerminalFile() : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)) {
        if (fd_ < 0)
            throw TerminalError(std::string("no terminal to ask for the account and password on (") +
                                std::strerror(errno) + "); give them with --account and --password-stdin");
    }
    ~TerminalFile() { ::close(fd_); }
    TerminalFile(const TerminalFile&) = delete;
    TerminalFile& operator=(const TerminalFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Turns the terminal's echo off for its life and back on when it ends, a
// failure or an interruption included; the line end typed is still shown.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd, &saved_) != 0) throw TerminalError("cannot read the terminal's settings");
        // Only the copy is changed; saved_ stays as read, for the destructor to put back.
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input not yet read, so keys typed before the echo went off do
        // not become part of the answer.
        if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) throw TerminalError("cannot turn the terminal's echo off");
    }
    ~EchoOff() { ::tcsetattr(fd_, TCSAFLUSH, &saved_); }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
};

void write_text(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            files::throw_if_stop_requested();
            continue;
        }
        if (written <= 0) throw TerminalError("cannot write to the terminal");
        done += static_cast<std::size_t>(written);
    }
}

// Appends `c` to `line`, which may be a password: a full buffer is copied to
// one twice as large and wiped, rather than left behind as the string's own
// growth would leave it, freed with the first part of the line in it.
void append_to_secret(std::string& line, char c) {
    if (line.size() == line.capacity()) {
        std::string larger;
        larger.reserve(2 * line.capacity());
        larger = line;
        service::wipe_secret(line);
        line.swap(larger);
    }
    line += c;
}

// Reads up to the end of the line (or of the input) byte by byte, so that
// nothing after it is taken from the file.
std::string read_line(int fd, const char* what) {
    std::string line;
    for (char c = 0;;) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            files::throw_if_stop_requested();
            continue;
        }
        if (got < 0) throw TerminalError(std::string("cannot read ") + what + ": " + std::strerror(errno));
        if (got == 0 || c == '\n') break;
        append_to_secret(line, c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string ask_on_terminal(const std::string& prompt, bool hidden) {
    // Declared before EchoOff and so destroyed after it: the descriptor is still open when the
    // echo is restored.
    const TerminalFile terminal;
    if (!hidden) {
        write_text(terminal.fd(), prompt);
        return read_line(terminal.fd(), "the terminal");
    }
    // Echo goes off before the prompt is shown: what is typed once the
    // prompt is there is never echoed, however soon it comes.
    const EchoOff echo_off(terminal.fd());
    write_text(terminal.fd(), prompt);
    return read_line(terminal.fd(), "the terminal");
}

std::string first_line_of_stdin() { return read_line(STDIN_FILENO, "the standard input"); }

bool ask_yes_no(const std::string& question) {
    std::string answer = ask_on_terminal(question, false);
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return answer == "y" || answer == "yes";
}

bool stdin_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

bool stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::size_t terminal_columns() {
    winsize size{};
    // The call fails when the standard output is not a terminal, and a terminal that does not know
    // its size may report 0 columns.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c = 0;
        // Moves `offset` past one code point, or past a malformed sequence, for which `c` becomes
        // negative.
        U8_NEXT(bytes, offset, length, c);
        char escape[12] = {};
        if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else if ((c >= 0 && c < 0x20) || c == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
            out += escape;
        } else if (c >= 0x80 && c <= 0x9f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else if (c < 0) {
            out += "\xef\xbf\xbd";  // U+FFFD for a byte that is not UTF-8
        } else {
            // The original bytes from `start` to `offset` are copied, so a character of several
            // bytes stays whole.
            out.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
        }
    }
    return out;
}

std::size_t display_width(const std::string& text) {
    std::size_t width = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) {
            ++width;
            continue;
        }
        const auto category = static_cast<UCharCategory>(u_charType(c));
        // These add to the character before them or show nothing: "e" followed by U+0301 counts as
        // one column.
        if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) continue;
        const auto east_asian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        width += east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

}  // namespace qel::edits
