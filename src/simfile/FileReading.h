#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace qel::simfile {

// The largest file read_file_bytes accepts: far above any real simfile or
// chart data, low enough that a mistaken pick cannot exhaust memory.
inline constexpr std::size_t max_file_bytes = std::size_t{64} << 20;

// The whole content of a regular file (symbolic links are followed). Every
// failure is a SimfileError naming the file (line 0) and the reason: a file
// that cannot be opened, is not a regular file (a folder, a FIFO, a device
// such as /dev/zero: none of them is read, so nothing blocks or grows without
// end), is larger than max_file_bytes (also when it grows while it is read),
// a failed read, or too little memory for its content.
std::string read_file_bytes(const std::filesystem::path& path);

}  // namespace qel::simfile
