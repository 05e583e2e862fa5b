#pragma once

#include "files/RegularFile.h"

#include <filesystem>
#include <string>

namespace qel::files {

// The whole content of a regular file, with the failures of RegularFile, and
// too little memory for its content as one more.
std::string read_file_bytes(const std::filesystem::path& path);

}  // namespace qel::files
