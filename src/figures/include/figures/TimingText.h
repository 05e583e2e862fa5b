#pragma once

// Reading the timing texts of a simfile header (#BPMS, #STOPS, #OFFSET) and
// of a song record, which holds the same texts.

#include "chart/Rational.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::figures {

// A timing text that cannot be read. The message names the field as given
// ("#BPMS") and the entry: `#BPMS: entry 2 ("48=fast"): "fast" is not a
// decimal number`.
class TimingError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One `beat=value` entry, both exact, and the value as written (for
// messages that quote it).
struct TimingEntry {
    chart::Rational beat;
    chart::Rational value;
    std::string value_text;
};

// Reads `beat=value` entries joined by ',', in the order written. Both sides
// are decimal numbers (DecimalNumber.h). Control characters (line breaks,
// tabs, a stray backspace as met in a published file) are ignored wherever
// they are, spaces around the numbers too; an entry left empty (",," or a
// trailing ',') is skipped. Throws TimingError for an entry that is not one
// number, '=' and one number.
std::vector<TimingEntry> parse_timing_list(std::string_view text, std::string_view field);

// Reads one decimal number with the same rules; a text left empty is 0.
// Throws TimingError.
chart::Rational parse_timing_number(std::string_view text, std::string_view field);

}  // namespace qel::figures
