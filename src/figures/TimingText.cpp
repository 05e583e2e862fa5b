/*
 * Turns timing texts into exact numbers: control characters are dropped first, then a list is
 * split at commas and each entry at its '=', and both sides are trimmed and parsed. The pieces are
 * views into the cleaned copy, which therefore has to outlive them. A piece that does not parse
 * ends the whole read with a TimingError saying where it stood.
 */
#include "figures/TimingText.h"

#include "DecimalNumber.h"

#include <string>

namespace qel::figures {

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// control characters.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string without_controls(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (!is_control(c)) kept += c;
    }
    return kept;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // A first non-space was found, so a last one exists too and the length cannot wrap.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A text for a message: quoted, on one line, cut short when long.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 60;
    return "\"" + std::string(text.substr(0, longest)) + (text.size() > longest ? "...\"" : "\"");
}

chart::Rational number(std::string_view text, const std::string& where) {
    const std::string_view number_text = trimmed(text);
    if (const auto value = parse_decimal(number_text)) return *value;
    throw TimingError(where + ": " + quoted(number_text) + " is not a decimal number");
}

}  // namespace

std::vector<TimingEntry> parse_timing_list(std::string_view text, std::string_view field) {
    const std::string clean = without_controls(text);
    std::vector<TimingEntry> entries;
    std::size_t start = 0;
    // The last entry moves start to size + 1, which ends the loop. Skipped entries still count: in
    // "0=120,,4=60" the last one is entry 3.
    for (int position = 1; start <= clean.size(); ++position) {
        std::size_t end = clean.find(',', start);
        if (end == std::string::npos) end = clean.size();
        const std::string_view entry = trimmed(std::string_view(clean).substr(start, end - start));
        start = end + 1;
        if (entry.empty()) continue;
        const std::string where =
            std::string(field) + ": entry " + std::to_string(position) + " (" + quoted(entry) + ")";
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos || entry.find('=', equals + 1) != std::string_view::npos) {
            throw TimingError(where + " is not beat=value");
        }
        const std::string_view value = entry.substr(equals + 1);
        entries.push_back({number(entry.substr(0, equals), where), number(value, where), std::string(trimmed(value))});
    }
    return entries;
}

chart::Rational parse_timing_number(std::string_view text, std::string_view field) {
    const std::string clean = without_controls(text);
    if (trimmed(clean).empty()) return 0;
    return number(clean, std::string(field));
}

}  // namespace qel::figures
