/*
 * Writes the program's text output and puts numbers into readable form. print and report both pass
 * their text through Secrets::redacted and flush at once, and the formatters only return strings.
 */
#include "Output.h"

#include "Secrets.h"
#include "Terminal.h"

#include <cstdio>
#include <iostream>

namespace qel::edits {

void print(const std::string& text) { std::cout << Secrets::redacted(text) << std::flush; }

void report(const std::string& message) {
    std::cout << std::flush;  // what came before stays before
    std::cerr << Secrets::redacted("qel-edits: " + printable(message)) << '\n' << std::flush;
}

std::string seconds_text(std::chrono::milliseconds duration) {
    // Adding 50 rounds to the nearest tenth: 2450 ms gives 25, so 2.5 s, and 2449 ms gives 24.
    const auto tenths = (duration.count() + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string count_text(std::int64_t count) {
    const std::string digits = std::to_string(count < 0 ? -count : count);
    std::string text = count < 0 ? "-" : "";
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // A comma goes where a multiple of three digits is left: 34883 gets one before index 2.
        if (index > 0 && (digits.size() - index) % 3 == 0) text += ',';
        text += digits[index];
    }
    return text;
}

std::string bytes_text(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Stops at TiB, so 2048 TiB stays 2048.0 TiB.
    for (; value >= 1024 && unit < 3; ++unit) value /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

}  // namespace qel::edits
