#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qel::edits {

// Writes `text` to the standard output as it is, secrets hidden.
void print(const std::string& text);

// One line on the standard error stream: "qel-edits: " and `message`, with
// control characters escaped and secrets hidden.
void report(const std::string& message);

// "2.5 s"
std::string seconds_text(std::chrono::milliseconds duration);
// "34,883": a count with its thousands grouped.
std::string count_text(std::int64_t count);
// "512 B", "3.4 KiB", "1.0 MiB", "2.3 GiB"
std::string bytes_text(std::uint64_t bytes);

}  // namespace qel::edits
