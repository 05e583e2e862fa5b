// The digest of a file read back in pieces.
#include "backup/Sha256.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;

// Sizes around the pieces the file is read in.
TEST(Sha256OfFileTest, TheDigestOfAFileIsThatOfItsBytes) {
    const test_support::TempFolder dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{256} << 10, (std::size_t{256} << 10) + 1,
                                   (std::size_t{1} << 20) + 7}) {
        std::string bytes(size, '\0');
        for (std::size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>(index * 131 % 251);
        const fs::path path = dir.write("file-" + std::to_string(size), bytes);
        const FileDigest digest = sha256_of_file(path);
        EXPECT_EQ(digest.size, size);
        EXPECT_EQ(digest.sha256, sha256_hex(bytes)) << size << " bytes";
    }
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_THROW(sha256_of_file(dir / "missing"), fs::filesystem_error);
}

}  // namespace
}  // namespace qel::backup
