// A disk that fills up while an archive is written: the file ends as a ZIP of
// the entries completed before, and the message gives the cause.
#include "archive/ZipWriter.h"

#include "TempFolder.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace qel::archive {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::string bytes;
};

// write(2) on a disk that holds `capacity` bytes of this file: a write that
// would go past it writes what fits, the next one fails with ENOSPC. Cutting
// the file back frees the space again, as on a real file system.
WriteFunction disk_of(std::size_t capacity) {
    return [capacity](int fd, const void* data, std::size_t size) -> ssize_t {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        const std::size_t room = static_cast<std::size_t>(at) < capacity ? capacity - static_cast<std::size_t>(at) : 0;
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        return write(fd, data, std::min(size, room));
    };
}

class ZipWriterFailureTest : public test_support::TempFolderTest {
protected:
    void SetUp() override {
        std::mt19937 gen(11);
        std::string music(300000, '\0');
        for (auto& c : music) c = static_cast<char>(gen());
        entries = {
            {"song.sm", "#TITLE:x;\n#NOTES:...;\n"}, {"song.mp3", music}, {"cdtitle.png", std::string(5000, 'p')}};
    }

    // Adds the entries until one fails, then closes; the names of the entries
    // added and the message of the failure.
    std::pair<std::vector<std::string>, std::string> write_all(const fs::path& path, WriteFunction write) {
        std::vector<std::string> added;
        try {
            ZipWriter zip(path, std::move(write));
            for (const Entry& entry : entries) {
                zip.add_entry(entry.name, entry.bytes);
                added.push_back(entry.name);
            }
            zip.close();
        } catch (const ZipError& error) {
            return {added, error.what()};
        }
        return {added, ""};
    }

    std::vector<Entry> entries;
};

TEST_F(ZipWriterFailureTest, AFullDiskLeavesAZipOfTheCompletedEntries) {
    struct Case {
        std::size_t capacity;
        std::size_t completed;
        const char* failing;  // named in the message
    };
    // Local headers are 30 bytes plus the name; the central directory about 60 per entry.
    for (const Case& c : {Case{5000, 1, "song.mp3"}, Case{250000, 1, "song.mp3"}, Case{302000, 2, "cdtitle.png"}}) {
        const fs::path path = dir / ("full-" + std::to_string(c.capacity) + ".zip");
        const auto [added, message] = write_all(path, disk_of(c.capacity));
        EXPECT_EQ(added.size(), c.completed) << c.capacity;
        EXPECT_NE(message.find(c.failing), std::string::npos) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
        EXPECT_EQ(message.find("not a ZIP"), std::string::npos) << message;
        const auto read = test_support::read_zip(path);
        ASSERT_EQ(read.size(), c.completed) << c.capacity;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].name, entries[i].name);
            EXPECT_EQ(read[i].bytes, entries[i].bytes);
        }
    }
}

TEST_F(ZipWriterFailureTest, ADiskWithNoRoomForTheDirectorySaysSo) {
    // The first local header does not even fit: nothing to keep, and no room
    // for an (empty) directory either.
    const auto [added, message] = write_all(dir / "tiny.zip", disk_of(10));
    EXPECT_TRUE(added.empty());
    EXPECT_NE(message.find("cannot write song.sm"), std::string::npos) << message;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_NE(message.find("not a ZIP file"), std::string::npos) << message;

    // Every entry fits, the central directory does not: the close fails loudly.
    const auto [all, close_message] = write_all(dir / "nodir.zip", disk_of(305200));
    EXPECT_EQ(all.size(), 3u);
    EXPECT_NE(close_message.find("cannot finish the archive"), std::string::npos) << close_message;
    EXPECT_NE(close_message.find("No space left on device"), std::string::npos) << close_message;
}

TEST_F(ZipWriterFailureTest, AnArchiveOnAFullFileSystemKeepsItsCompletedEntries) {
    const fs::path mount_point = dir / "small";
    fs::create_directories(mount_point);
    if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const fs::path path = mount_point / "export.zip";
    const auto [added, message] = write_all(path, {});
    const auto read = test_support::read_zip(path);
    umount2(mount_point.c_str(), MNT_DETACH);
    EXPECT_EQ(added, std::vector<std::string>{"song.sm"});
    EXPECT_NE(message.find("cannot write song.mp3"), std::string::npos) << message;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].bytes, entries[0].bytes);
}

}  // namespace
}  // namespace qel::archive
