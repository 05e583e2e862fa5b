// read_file_bytes and RegularFile read regular files only, up to 64 MiB.
#include "files/FileError.h"
#include "files/FileReading.h"

#include "TempFolder.h"
#include "ThrownError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace qel::files {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each test builds its files in the fixture's own folder, then reads them back whole through
// read_file_bytes or piece by piece through RegularFile. Refusals go through failure(), which
// checks which file the error names and returns its reason, so a test matches only a fragment of
// the wording.
class FileReading : public test_support::TempFolderTest {
protected:
    fs::path write(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }

    // The reason of read_file_bytes' error, checking that it names the file.
    static std::string failure(const fs::path& path) {
        return test_support::thrown<FileError>([&] { read_file_bytes(path); },
                                               [&](const FileError& e) {
                                                   // The path is compared as it was passed in: for a
                                                   // link the error must name the link, not its target.
                                                   EXPECT_EQ(e.file(), path.string());
                                                   return e.reason();
                                               });
    }
};

TEST_F(FileReading, ReadsAWholeFileAlsoThroughALink) {
    std::string bytes(200'000, 'x');
    // A NUL in front and a 0xFF at the end catch a reader that stops at a C string's end or takes
    // a char of -1 for end of file.
    bytes[0] = '\0';
    bytes.back() = '\xFF';
    const fs::path file = write("song.sm", bytes);
    EXPECT_EQ(read_file_bytes(file), bytes);
    fs::create_symlink(file, dir / "link.sm");
    EXPECT_EQ(read_file_bytes(dir / "link.sm"), bytes);
    EXPECT_EQ(read_file_bytes(write("empty.sm", "")), "");
}

TEST_F(FileReading, RefusesWhatIsNotARegularFile) {
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.sm").c_str(), 0600), 0);
    // The device sits behind a link, so the kind has to be judged on the target; reading /dev/zero
    // would never reach an end.
    fs::create_symlink("/dev/zero", dir / "zero.sm");
    fs::create_symlink(dir / "nowhere.sm", dir / "dangling.sm");
    EXPECT_THAT(failure(dir / "fifo.sm"), HasSubstr("not a regular file"));  // and does not block
    EXPECT_THAT(failure(dir / "zero.sm"), HasSubstr("not a regular file"));
    EXPECT_THAT(failure(dir), HasSubstr("is a folder"));
    EXPECT_THAT(failure(dir / "nowhere.sm"), HasSubstr("cannot open the file"));
    EXPECT_THAT(failure(dir / "dangling.sm"), HasSubstr("cannot open the file"));
}

TEST_F(FileReading, RefusesFilesLargerThan64MiB) {
    const fs::path limit = write("limit.sm", "");
    fs::resize_file(limit, max_file_bytes);  // sparse: costs no disk space
    EXPECT_EQ(read_file_bytes(limit).size(), max_file_bytes);
    // The limit itself is still accepted; one byte more is the smallest size refused.
    fs::resize_file(limit, max_file_bytes + 1);
    EXPECT_THAT(failure(limit), HasSubstr("larger than 64 MiB"));
}

TEST_F(FileReading, RegularFileGivesItsBytesInPieces) {
    std::string bytes(300'000, 'x');
    // The stored values run through all 256 bytes and repeat every 7 * 256 = 1792 bytes. The piece
    // size of 4096 is no multiple of that, so neighbouring pieces differ and swapping them would
    // show.
    for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i);
    RegularFile file(write("song.sm", bytes));
    EXPECT_EQ(file.size_at_open(), bytes.size());
    std::string read;
    char piece[4096];
    while (const std::size_t n = file.read_some(piece, sizeof piece)) read.append(piece, n);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(file.read_some(piece, sizeof piece), 0u);
}

}  // namespace
}  // namespace qel::files
