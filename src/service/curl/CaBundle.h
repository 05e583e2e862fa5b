#pragma once

#include <filesystem>
#include <string>

namespace qel::service {

// The certificate authorities a request trusts when the client was given an
// extra CA file: the system's bundle followed by that file, as one PEM text
// (handed to curl in memory, so both are trusted).
std::string combined_ca_bundle(const std::filesystem::path& extra_ca_file);

// Path of the system's CA bundle as libcurl was built to use it.
std::filesystem::path system_ca_bundle_path();

}  // namespace qel::service
