/*
 * Writes small archives with ZipWriter into a temporary folder and reads them back through
 * ZipReader. One test expects the stored bytes to return unchanged. The other rewrites a fresh
 * archive with one kind of damage per case and expects a ZipError, from opening or from reading an
 * entry, that names both the cause and the file.
 */
#include "archive/ZipReader.h"

#include "TempFolder.h"
#include "archive/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace qel::archive {
namespace {

namespace fs = std::filesystem;

class ZipReaderTest : public test_support::TempFolderTest {
protected:
    // An archive of a song.sm, a music entry larger than one read piece, and
    // an empty picture, as the export writes them.
    fs::path write_archive() {
        const fs::path path = dir / "song.zip";
        ZipWriter zip(path);
        zip.add_entry("song.sm", sm);
        zip.add_streamed_entry("song.mp3", [this](const EntrySink& sink) {
            sink(music.substr(0, 1000));
            sink(music.substr(1000));
        });
        zip.add_entry("cdtitle.png", "");
        zip.close();
        return path;
    }

    static std::string file_bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator; a file that cannot be opened gives an
        // empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string sm = "#TITLE:x;\n#NOTES:...;\n";
    // The distinct tail makes a lost or misplaced last piece show up in the comparison.
    std::string music = std::string(200000, 'm') + "end";
};

TEST_F(ZipReaderTest, ReadsBackWhatTheWriterStored) {
    const ZipReader zip(write_archive());
    ASSERT_EQ(zip.entries().size(), 3u);
    EXPECT_EQ(zip.entries()[1].name, "song.mp3");
    EXPECT_EQ(zip.read_entry("song.sm"), sm);
    EXPECT_EQ(zip.read_entry("song.mp3"), music);
    EXPECT_EQ(zip.read_entry("cdtitle.png"), "");
    EXPECT_EQ(zip.find("other.txt"), nullptr);
}

// Each damage is found and named; none of them passes as a readable entry.
TEST_F(ZipReaderTest, RefusesDamagedArchivesNamingTheCause) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* entry;  // read after opening; null: opening fails
        const char* message;
    };
    // Finds the first match, which for "#TITLE" lies in song.sm's stored bytes. Flipping the low
    // bit of the next character turns T into U and leaves the sizes alone, so only the checksum
    // can tell.
    const auto at = [this](std::string& bytes, const std::string& text) { return bytes.find(text); };
    // The 30-byte cut takes off the whole 22-byte end record and the last 8 bytes of the
    // directory. The text that is no archive has 50 bytes, enough not to count as too short.
    const std::vector<Case> cases = {
        {"flipped byte in song.sm", [&](std::string& b) { b[at(b, "#TITLE") + 1] ^= 1; }, "song.sm", "CRC-32"},
        {"missing entry", [](std::string&) {}, "song.ssc", "no entry song.ssc"},
        {"cut before the directory", [](std::string& b) { b.resize(b.size() - 30); }, nullptr, "end of central"},
        {"not an archive", [](std::string& b) { b = "#TITLE:x;\n" + std::string(40, ' '); }, nullptr, "not a ZIP"},
        {"empty file", [](std::string& b) { b.clear(); }, nullptr, "too short"},
        {"compressed entry",
         [&](std::string& b) {
             // The method field of song.sm's central record.
             b[b.rfind("PK\x01\x02", b.rfind("song.sm")) + 10] = 8;
         },
         "song.sm", "compressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = write_archive();
        std::string bytes = file_bytes(path);
        c.damage(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        try {
            const ZipReader zip(path);
            // A case without an entry must have thrown in the constructor; getting here ends the
            // whole test.
            ASSERT_NE(c.entry, nullptr) << "opened";
            zip.read_entry(c.entry);
            ADD_FAILURE() << "read";
        } catch (const ZipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qel::archive
