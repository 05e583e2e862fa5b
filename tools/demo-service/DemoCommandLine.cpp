/*
 * Reads the demo service's command line into a DemoCommandLine and holds its help text. Apart from
 * help, every option takes exactly one value, which is the next argument. Plain numbers go through
 * one strict parser, while the two media options split their value into a path and numbers and
 * store a planned failure under that path. Anything not understood is thrown as a UsageError that
 * names the option or argument; nothing is printed here.
 */
#include "demo/DemoCommandLine.h"

#include <charconv>
#include <chrono>
#include <vector>

namespace qel::demo {
namespace {

// Number sets the upper limit: 70000 does not fit the 16 bits of a port and is refused. An
// unsigned type takes no minus sign, and a leading blank or "+" is refused for any type.
template <typename Number>
Number parse_number(const std::string& option, const std::string& text, Number lowest = 0) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" would pass as 12
    // without the check that the whole text was read.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest)
        throw UsageError(option + " needs a whole number from " + std::to_string(lowest) + ", got '" + text + "'");
    return value;
}

// "PATH:A[:B]" split from the right: PATH may hold colons of its own. The
// path gets a leading "/" when it has none.
std::vector<std::string> split_path_spec(const std::string& option, const std::string& text, std::size_t numbers) {
    // Fields are cut from the end and put in front, which restores their order. "/a:b:3:503" with
    // two numbers yields "503", then "3", and leaves "/a:b" as the path.
    std::vector<std::string> fields;
    std::string rest = text;
    for (std::size_t i = 0; i < numbers; ++i) {
        const auto colon = rest.rfind(':');
        if (colon == std::string::npos) throw UsageError(option + " needs PATH:COUNT..., got '" + text + "'");
        fields.insert(fields.begin(), rest.substr(colon + 1));
        rest.erase(colon);
    }
    // Reached by a value such as ":3", where nothing stands before the numbers.
    if (rest.empty()) throw UsageError(option + " needs a path, got '" + text + "'");
    fields.insert(fields.begin(), rest.front() == '/' ? rest : "/" + rest);
    return fields;
}

// Empty text is no number here, so "x::5" counts as the path "x:" with count 5, without a status.
bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether "PATH:COUNT:STATUS" ends in two fields, the first a count.
bool has_status_field(const std::string& text) {
    // "/m:3:reset" has a status, but "/a:b:3" has none, as "b" is no count, and its path is
    // "/a:b". A path that itself ends in a colon and digits therefore needs its status written
    // out: "/a:2:3" is read as count 2 and status 3.
    const auto last = text.rfind(':');
    // A colon at position 0 has nothing before it, and last - 1 would wrap round to the largest
    // value and search the whole text again.
    if (last == std::string::npos || last == 0) return false;
    const auto before = text.rfind(':', last - 1);
    return before != std::string::npos && all_digits(text.substr(before + 1, last - before - 1));
}

// --fail-media PATH:COUNT[:STATUS], STATUS a number from 400 to 599 or "reset".
void add_failing_media(const std::string& text, Failures& failures) {
    const std::string option = "--fail-media";
    const bool has_status = has_status_field(text);
    const auto fields = split_path_spec(option, text, has_status ? 2 : 1);
    TransientFailure failure;
    failure.count = parse_number<int>(option + " COUNT", fields[1], 1);
    // Status 0 stands for "reset". Without a status field the default of TransientFailure stays.
    if (has_status) failure.status = fields[2] == "reset" ? 0 : parse_number<int>(option + " STATUS", fields[2], 400);
    // parse_number checks only the lower bound, so the upper one is checked here; 0 and the
    // default pass as well.
    if (failure.status > 599) throw UsageError(option + " STATUS must be from 400 to 599 or reset");
    // Assigned, not merged: a later option for the same path replaces the earlier one entirely,
    // also when one is --fail-media and the other --throttle-media.
    failures.transient[fields[0]] = failure;
}

// --throttle-media PATH:COUNT:SECONDS
void add_throttled_media(const std::string& text, Failures& failures) {
    const std::string option = "--throttle-media";
    const auto fields = split_path_spec(option, text, 2);
    TransientFailure failure;
    failure.count = parse_number<int>(option + " COUNT", fields[1], 1);
    failure.status = 429;
    // Zero seconds is accepted, whereas the count must be at least 1.
    failure.retry_after_seconds = parse_number<int>(option + " SECONDS", fields[2]);
    failures.transient[fields[0]] = failure;
}

}  // namespace

DemoCommandLine parse_demo_command_line(std::span<const std::string> arguments) {
    DemoCommandLine line;
    DemoOptions& options = line.options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& flag = arguments[index];
        if (flag == "--help" || flag == "-h") {
            // Returns at once, so later arguments are not looked at, but a mistake before --help
            // has already been thrown.
            line.help = true;
            return line;
        }
        if (flag.rfind("--", 0) != 0) throw UsageError("unexpected argument '" + flag + "'");
        // Checked before the option's name is, so an unknown option at the very end is reported as
        // lacking a value.
        if (index + 1 >= arguments.size()) throw UsageError(flag + " needs a value");
        // The value is taken whatever it looks like: in "--ca-out --port", "--port" is the file
        // name.
        const std::string& value = arguments[++index];
        if (flag == "--port")
            options.port = parse_number<std::uint16_t>(flag, value);
        else if (flag == "--ca-out")
            line.ca_out = value;
        else if (flag == "--music-bytes")
            options.music_bytes = parse_number<std::size_t>(flag, value);
        else if (flag == "--cover-bytes")
            options.cover_bytes = parse_number<std::size_t>(flag, value);
        else if (flag == "--seed-edits")
            options.seed_edits = parse_number<std::size_t>(flag, value);
        else if (flag == "--fail-media")
            add_failing_media(value, options.failures);
        else if (flag == "--throttle-media")
            add_throttled_media(value, options.failures);
        else if (flag == "--log-requests")
            options.request_log = value;
        else if (flag == "--reply-delay-ms")
            options.failures.delay = std::chrono::milliseconds(parse_number<int>(flag, value));
        else
            throw UsageError("unknown option '" + flag + "'");
    }
    return line;
}

std::string demo_help_text() {
    // The defaults are written out by hand and must be kept in step with the option structs. A
    // closing parenthesis directly followed by a double quote would end this raw string early.
    return R"(Usage: qel-demo-service [OPTION]...
The local data service for the demo and for tests: an HTTPS server on
127.0.0.1 with a certificate authority of its own (made at start), the demo
account, songs with music and covers, and edits. Prints its root, the CA file,
the account and its password, then serves until SIGINT or SIGTERM.

  --port N                  listen on port N (default: a free port)
  --ca-out FILE             copy the CA certificate (PEM) to FILE
  --music-bytes N           every song's music holds at least N bytes
                            (default: about one second of silent MP3)
  --cover-bytes N           every song's cover holds at least N bytes
                            (default: a 64x64 PNG of a few hundred bytes)
  --seed-edits N            the demo account has N generated edits over
                            (N + 4) / 5 generated songs, five edits a song,
                            instead of the hand-made ones; each generated
                            song's music and cover differ from the others'
  --fail-media PATH:COUNT[:STATUS]
                            the first COUNT requests for PATH are answered
                            with HTTP STATUS (400 to 599, default 503); with
                            STATUS "reset" the reply is started and its
                            connection cut half-way through the body. Then
                            PATH is served normally
  --throttle-media PATH:COUNT:SECONDS
                            the first COUNT requests for PATH are answered
                            with HTTP 429 and "Retry-After: SECONDS"
  --log-requests FILE       append a line to FILE for every request as it is
                            answered: kind (sign-in, list, chart-view, update,
                            media, other), method, path and status ("cut"
                            for a cut connection), separated by tabs
  --reply-delay-ms N        every reply (calls and media alike) waits N ms
                            before it is sent, as over a network whose
                            round trip takes that long (default: 0)
  -h, --help                show this help and exit

PATH is the request path as sent, e.g. /media/3/music.mp3 (a leading "/" is
added when missing); --fail-media and --throttle-media may be given for
several paths, the last one given for a path counts.

Exit status: 0 when stopped by a signal, 1 when the service cannot start,
2 when the command line cannot be understood.
)";
}

}  // namespace qel::demo
