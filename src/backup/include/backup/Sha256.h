#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qel::backup {

// SHA-256 on OpenSSL's libcrypto, fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest as 64 lowercase hexadecimal digits; ends the hashing.
    std::string hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string sha256_hex(std::string_view bytes);

// The digest and size of a file's bytes, read in pieces. Throws
// std::filesystem::filesystem_error when it cannot be read.
struct FileDigest {
    std::string sha256;
    std::uintmax_t size = 0;
};
FileDigest sha256_of_file(const std::filesystem::path& path);

}  // namespace qel::backup
