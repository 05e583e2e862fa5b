// Files written beside their final names and moved there whole.
#include "files/TemporaryFile.h"

#include "TempFolder.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qel::files {
namespace {

namespace fs = std::filesystem;

std::size_t open_descriptors() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.flush()) << path;
}

// A manifest is replaced after every edit: the final name always holds one
// whole version, the last one in the end, and no descriptor stays open.
TEST(TemporaryFileTest, AFileReplacedManyTimesHoldsTheLastVersionWholeAndNoDescriptorStaysOpen) {
    const test_support::TempFolder dir;
    const fs::path final_path = dir / "manifest.json";
    const std::size_t before = open_descriptors();
    std::string last;
    for (int version = 0; version < 200; ++version) {
        last = std::string(4096 + static_cast<std::size_t>(version) * 37, static_cast<char>('a' + version % 26));
        TemporaryFile file(dir);
        write_all(file.path(), last);
        file.commit(final_path, TemporaryFile::Existing::replace);
        ASSERT_EQ(read_all(final_path), last) << "version " << version;
    }
    test_support::wait_until([&] { return open_descriptors() <= before; });
    EXPECT_EQ(open_descriptors(), before);
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        ++names;
        EXPECT_EQ(entry.path().filename(), "manifest.json");
    }
    EXPECT_EQ(names, 1u);
}

TEST(TemporaryFileTest, KeepRefusesAnExistingFileAndLeavesIt) {
    const test_support::TempFolder dir;
    const fs::path final_path = dir.write("edit.zip", "kept");
    {
        TemporaryFile file(dir);
        write_all(file.path(), "new");
        try {
            file.commit(final_path, TemporaryFile::Existing::keep);
            FAIL() << "an existing file was replaced";
        } catch (const fs::filesystem_error& failure) {
            EXPECT_EQ(failure.code(), std::errc::file_exists);
        }
    }
    EXPECT_EQ(read_all(final_path), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// What a killed export leaves goes; a file still being written (its lock
// held, here by this process's own TemporaryFile) and other files stay.
TEST(TemporaryFileTest, StaleTemporaryFilesGoAndOnesUnderWayStay) {
    const test_support::TempFolder dir;
    const fs::path stale = dir.write(".qel-edits-AbC123.part", "left by a kill");
    const fs::path other = dir.write(".qel-edits-AbC123.partial", "not ours");
    const fs::path archive = dir.write("edit.zip", "an archive");
    fs::create_directory(dir / ".qel-edits-Folder.part");
    const TemporaryFile under_way(dir);
    write_all(under_way.path(), "being written");
    remove_stale_temporary_files(dir);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(read_all(under_way.path()), "being written");
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_TRUE(fs::is_directory(dir / ".qel-edits-Folder.part"));
    remove_stale_temporary_files(dir / "missing");  // nothing to tidy: no failure
}

}  // namespace
}  // namespace qel::files
