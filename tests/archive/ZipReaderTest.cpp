#include "archive/ZipReader.h"

#include "TempFolder.h"
#include "ThrownError.h"
#include "archive/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace qel::archive {
namespace {

namespace fs = std::filesystem;

class ZipReaderTest : public test_support::TempFolderTest {
protected:
    // An archive as the export writes it: two entries known first, one streamed.
    fs::path write_archive() {
        const fs::path path = dir / "edit.zip";
        ZipWriter zip(path);
        zip.add_entry("song.sm", sm);
        zip.add_streamed_entry("song.mp3", [&](const EntrySink& sink) {
            sink(music.substr(0, 1000));
            sink(music.substr(1000));
        });
        zip.add_entry("cdtitle.png", "");
        zip.close();
        return path;
    }

    static std::string bytes_of(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write_bytes(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // `bytes` with the byte at `at` changed by `mask`.
    static std::string flipped(const std::string& bytes, std::size_t at, char mask = 1) {
        std::string changed = bytes;
        changed.at(at) = static_cast<char>(changed.at(at) ^ mask);
        return changed;
    }

    const std::string sm = "#TITLE:x;\n#NOTES:dance-single:::1:0:0000\n;\n";
    const std::string music = std::string(5000, 'm') + "end";
};

TEST_F(ZipReaderTest, ReadsBackWhatTheWriterWrote) {
    const ZipReader zip(write_archive());
    ASSERT_EQ(zip.entries().size(), 3u);
    EXPECT_EQ(zip.entries()[0].name, "song.sm");
    EXPECT_EQ(zip.entries()[1].name, "song.mp3");
    EXPECT_EQ(zip.entries()[1].size, music.size());
    EXPECT_EQ(zip.read("song.sm"), sm);
    EXPECT_EQ(zip.read("song.mp3"), music);
    EXPECT_EQ(zip.read("cdtitle.png"), "");
    EXPECT_TRUE(zip.has("cdtitle.png"));
    EXPECT_FALSE(zip.has("song.ssc"));
    EXPECT_NE(test_support::message_of<ZipError>([&] { zip.read("song.ssc"); }).find("no entry song.ssc"),
              std::string::npos);
}

// Each damage is named, at opening or when the entry is read.
TEST_F(ZipReaderTest, RefusesDamagedArchivesNamingTheFault) {
    const fs::path good = write_archive();
    const std::string bytes = bytes_of(good);
    const std::size_t sm_data = 30 + std::string("song.sm").size();
    const std::size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
    const std::size_t central_sm = bytes.find(std::string("PK\x01\x02", 4));
    struct Case {
        const char* what;
        std::string damaged;
        const char* message;
    };
    const Case cases[] = {
        {"a flipped data byte", flipped(bytes, sm_data + 3), "does not match its CRC-32"},
        {"cut before its end record", bytes.substr(0, central), "no end of central"},
        {"not a ZIP at all", std::string(100, 'x'), "not a ZIP archive"},
        {"empty", "", "not a ZIP archive"},
        {"a compressed entry", flipped(bytes, central_sm + 10, 8), "a compressed entry"},
        {"a local header whose CRC differs", flipped(bytes, 14), "does not match the central directory"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const fs::path damaged = dir / "damaged.zip";
        write_bytes(damaged, test.damaged);
        const std::string message = test_support::message_of<ZipError>([&] { ZipReader(damaged).read("song.sm"); });
        EXPECT_NE(message.find(damaged.string()), std::string::npos) << message;
        EXPECT_NE(message.find(test.message), std::string::npos) << message;
    }
    EXPECT_NE(test_support::message_of<ZipError>([&] { ZipReader{dir}; }).find("not a regular file"),
              std::string::npos);
}

}  // namespace
}  // namespace qel::archive
