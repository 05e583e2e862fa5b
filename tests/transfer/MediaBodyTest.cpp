// Bodies kept for several archives: in memory below their limit, in an unnamed
// temporary file above it, written into archives whole and unchanged.
#include "archive/ZipWriter.h"
#include "files/FileError.h"
#include "transfer/MediaBody.h"

#include "TempFolder.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <random>

namespace qel::transfer {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t limit = 64 * 1024;

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (auto& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

std::string read_all(const MediaBody& body) {
    std::string bytes;
    body.read([&](std::string_view piece) {
        EXPECT_LE(piece.size(), std::size_t{1} << 20);
        bytes.append(piece);
    });
    return bytes;
}

class MediaBodyTest : public test_support::TempFolderTest {
protected:
    void SetUp() override { fs::create_directories(dir / "spool"); }

    bool spool_is_empty() const { return fs::is_empty(dir / "spool"); }
};

TEST_F(MediaBodyTest, KeepsItsBytesInMemoryOrInAnUnnamedFileAndWritesThemIntoArchives) {
    struct Case {
        std::size_t size;
        std::size_t piece;  // appended in pieces of this size, as a download arrives
        bool in_file;
    };
    const Case cases[] = {
        {0, 1, false},
        {limit, 1000, false},
        {limit + 1, 1000, true},
        {3 * (std::size_t{1} << 20) + 17, 16384, true},  // several blocks of the file, and a tail
        {3 * (std::size_t{1} << 20), 3 * (std::size_t{1} << 20), true},  // one piece larger than a block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes = random_bytes(c.size, static_cast<unsigned>(c.size));
        MediaBody body(limit, dir / "spool");
        for (std::size_t at = 0; at < bytes.size(); at += c.piece)
            body.append(std::string_view(bytes).substr(at, c.piece));
        EXPECT_EQ(body.in_file(), c.in_file);
        EXPECT_TRUE(spool_is_empty()) << "the temporary file has no name";
        const MediaBody moved = std::move(body);
        EXPECT_EQ(moved.size(), bytes.size());
        EXPECT_EQ(read_all(moved), bytes);

        // One body, two archives: the same entry in each.
        for (const char* name : {"first.zip", "second.zip"}) {
            archive::ZipWriter zip(dir / name);
            zip.add_entry("before", "x");
            add_body_entry(zip, "song.mp3", moved);
            zip.close();
            const auto entries = test_support::read_zip(dir / name);
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[1].bytes, bytes);
            EXPECT_EQ(entries[1].method, 0);
            EXPECT_EQ(entries[1].local_size, bytes.size());
            EXPECT_EQ(entries[1].local_crc, test_support::crc32_of(bytes));
        }
    }
}

// A body used for one download after another (a backup's song after song)
// holds only the latest bytes, whether the one before was in memory or in a file.
TEST_F(MediaBodyTest, AClearedBodyHoldsOnlyTheBytesAppendedSince) {
    MediaBody body(limit, dir / "spool");
    for (const std::size_t size : {limit + 5000, std::size_t{100}, limit, 2 * limit + 1, std::size_t{0}, limit / 2}) {
        SCOPED_TRACE(size);
        body.clear();
        EXPECT_EQ(body.size(), 0u);
        EXPECT_FALSE(body.in_file()) << "the temporary file goes with the bytes";
        const std::string bytes = random_bytes(size, static_cast<unsigned>(size) + 7);
        for (std::size_t at = 0; at < bytes.size(); at += 4096) body.append(std::string_view(bytes).substr(at, 4096));
        EXPECT_EQ(body.in_file(), size > limit);
        EXPECT_EQ(body.size(), size);
        EXPECT_EQ(body.crc32(), test_support::crc32_of(bytes)) << "the CRC starts again with the bytes";
        EXPECT_EQ(read_all(body), bytes);
    }
}

TEST_F(MediaBodyTest, ATemporaryFileThatCannotBeMadeIsAnErrorNamingTheFolder) {
    const fs::path missing = dir / "missing";
    MediaBody body(limit, missing);
    body.append(std::string(limit, 'a'));  // still in memory
    try {
        body.append("b");
        FAIL() << "no error";
    } catch (const files::FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace qel::transfer
