/*
 * Writes archives with ZipWriter and checks them through test_support::read_zip, which also gives
 * the local header fields. Entries go in whole, with CRC and size given first, or streamed through
 * a sink, and the directory that makes the file readable comes last, from close, the destructor or
 * the handling of a failed entry. The failure tests expect the entries completed before to stay
 * readable and the writer to be closed.
 */
#include "archive/ZipWriter.h"

#include "TempFolder.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>

namespace qel::archive {
namespace {

namespace fs = std::filesystem;

class ZipWriterTest : public test_support::TempFolderTest {
protected:
    // The fixed seed gives the same bytes on each run, so a failure can be repeated; varied bytes
    // also reveal pieces that are swapped or repeated, which a run of one letter would hide.
    static std::string random_bytes(std::size_t n) {
        std::mt19937 gen(7);
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(gen());
        return s;
    }
};

TEST_F(ZipWriterTest, WritesStoredEntriesInOrderWithSizesInTheLocalHeader) {
    const fs::path path = dir / "out.zip";
    const std::string sm = "#TITLE:x;\n";
    const std::string music = random_bytes(300000);
    const std::string empty;
    // Taken on both sides of the writing to bracket the time stamps. An entry written at second 5
    // may be stamped 4, hence the two seconds of slack below.
    const auto before = std::time(nullptr);
    {
        ZipWriter zip(path);
        zip.add_entry("song.sm", sm);
        zip.add_entry("song.mp3", music);
        zip.add_entry("cdtitle.png", empty);
        zip.close();
    }
    const auto after = std::time(nullptr);
    const auto entries = test_support::read_zip(path);
    ASSERT_EQ(entries.size(), 3u);
    const std::string expected[][2] = {{"song.sm", sm}, {"song.mp3", music}, {"cdtitle.png", empty}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& e = entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, expected[i][0]);
        EXPECT_EQ(e.bytes, expected[i][1]);
        EXPECT_EQ(e.method, 0) << "stored";
        // Bit 3 of the flags would mean that CRC and sizes follow the data; with it clear, the
        // local header itself must hold them, as the next checks require.
        EXPECT_EQ(e.flags & 0x08, 0) << "no data descriptor";
        EXPECT_EQ(e.local_size, expected[i][1].size());
        EXPECT_EQ(e.local_compressed_size, expected[i][1].size());
        EXPECT_EQ(e.local_crc, test_support::crc32_of(expected[i][1]));
        // DOS time stamps have two-second steps; they are local time.
        EXPECT_GE(e.mtime, before - 2);
        EXPECT_LE(e.mtime, after + 2);
    }
}

TEST_F(ZipWriterTest, StreamedEntriesGetTheirSizesAndCrcInTheLocalHeader) {
    const fs::path path = dir / "streamed.zip";
    const std::string music = random_bytes(300000);
    {
        ZipWriter zip(path);
        zip.add_streamed_entry("song.mp3", [&](const EntrySink& sink) {
            // 300000 bytes make 18 full pieces and a last one of 5088, where substr stops at the
            // end of the music.
            for (std::size_t at = 0; at < music.size(); at += 16384) sink(std::string_view(music).substr(at, 16384));
        });
        // A fill that never calls its sink is valid and gives an entry of size 0.
        zip.add_streamed_entry("empty", [](const EntrySink&) {});
        zip.close();
    }
    const auto entries = test_support::read_zip(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bytes, music);
    EXPECT_EQ(entries[0].flags & 0x08, 0) << "no data descriptor";
    EXPECT_EQ(entries[0].local_size, music.size());
    EXPECT_EQ(entries[0].local_crc, test_support::crc32_of(music));
    EXPECT_EQ(entries[1].local_size, 0u);
}

// What a WriteFunction sees is the file itself, byte for byte, when every
// entry's CRC and size were known first; a streamed entry's header is
// completed afterwards, past it, and the writer says so.
TEST_F(ZipWriterTest, EntriesKnownBeforehandAreWrittenInOnePassThroughTheWriteFunction) {
    const std::string music = random_bytes(300000);
    // The music's CRC and size known first, its bytes handed over in pieces.
    const auto fill_music = [&](const EntrySink& sink) {
        for (std::size_t at = 0; at < music.size(); at += 65536) sink(std::string_view(music).substr(at, 65536));
    };
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed);
        const fs::path path = dir / (streamed ? "streamed.zip" : "known.zip");
        std::string seen;
        ZipWriter zip(path, [&](int fd, const void* data, std::size_t size) {
            // Taking at most 4096 bytes a call makes the writer come back for the rest of each
            // larger block.
            const ssize_t written = write(fd, data, std::min<std::size_t>(size, 4096));  // partial writes too
            // Records only what reached the file. The check also keeps a failed write's -1 from
            // being cast to a huge length.
            if (written > 0) seen.append(static_cast<const char*>(data), static_cast<std::size_t>(written));
            return written;
        });
        zip.add_entry("song.sm", "#TITLE:x;\n");
        if (streamed)
            zip.add_streamed_entry("song.mp3", [&](const EntrySink& sink) { sink(music); });
        else
            zip.add_entry("song.mp3", test_support::crc32_of(music), music.size(), fill_music);
        zip.add_entry("cdtitle.png", std::string(5000, 'p'));
        zip.close();
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(zip.written_in_order(), !streamed);
        // In the streamed case the sizes still agree but the bytes differ: the header is completed
        // in place, without passing through the write function, so the recording keeps its first,
        // unfinished form.
        EXPECT_EQ(seen == file, !streamed);
        EXPECT_EQ(seen.size(), file.size());
        const auto entries = test_support::read_zip(path);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].bytes, music);
        EXPECT_EQ(entries[1].local_crc, test_support::crc32_of(music));
    }
}

TEST_F(ZipWriterTest, AStreamedEntryWhoseFillFailsIsCutOffAndTheFailurePassesOn) {
    struct Interrupted {};  // not a std::exception
    // The second failure would slip past cleanup that catches only std::exception; both must leave
    // the same archive and reach the caller unchanged.
    const std::function<void()> failures[] = {[] { throw std::runtime_error("download failed half-way"); },
                                              [] { throw Interrupted{}; }};
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        const fs::path path = dir / ("cut-" + std::to_string(i) + ".zip");
        ZipWriter zip(path);
        zip.add_entry("song.sm", "notes");
        try {
            zip.add_streamed_entry("song.mp3", [&](const EntrySink& sink) {
                sink(std::string(200000, 'm'));
                failures[i]();
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "download failed half-way");
        } catch (const Interrupted&) {}
        // The writer is still in scope here, so the archive read next was finished by the failing
        // call and not by the destructor.
        EXPECT_FALSE(zip.is_open());
        const auto entries = test_support::read_zip(path);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].bytes, "notes");
        // One entry of 5 bytes needs about 117 bytes with its headers and directory, while the
        // fill had already handed over 200000.
        EXPECT_LT(fs::file_size(path), 1000u) << "the half entry is cut off";
    }
}

// An entry whose CRC and size were given first has its header written before
// its bytes: bytes that do not come to that size cannot be a correct entry.
TEST_F(ZipWriterTest, AKnownEntryWhoseBytesDoNotMatchItsSizeIsCutOff) {
    // One byte under and one byte over the 4 declared below. Too few bytes can only be noticed
    // once the fill has returned.
    for (const std::size_t given : {std::size_t{3}, std::size_t{5}}) {
        SCOPED_TRACE(given);
        const fs::path path = dir / ("mismatch-" + std::to_string(given) + ".zip");
        ZipWriter zip(path);
        zip.add_entry("song.sm", "notes");
        const std::string bytes(given, 'm');
        EXPECT_THROW(
            zip.add_entry("song.mp3", test_support::crc32_of("mmmm"), 4, [&](const EntrySink& sink) { sink(bytes); }),
            ZipError);
        EXPECT_FALSE(zip.is_open());
        const auto entries = test_support::read_zip(path);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].bytes, "notes");
    }
}

TEST_F(ZipWriterTest, DestructorClosesAnArchiveLeftOpenByAFailure) {
    const fs::path path = dir / "partial.zip";
    try {
        // Declared inside the try block so that unwinding destroys it, and thereby writes the
        // directory, before the file is read below.
        ZipWriter zip(path);
        zip.add_entry("song.sm", "notes");
        throw std::runtime_error("download failed");
    } catch (const std::runtime_error&) {}
    const auto entries = test_support::read_zip(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "song.sm");
    EXPECT_EQ(entries[0].bytes, "notes");
}

TEST_F(ZipWriterTest, ReplacesAnExistingFile) {
    const fs::path path = dir / "old.zip";
    std::ofstream(path) << std::string(100000, 'x');
    {
        // No close here either: the destructor finishes the file at the end of this block.
        ZipWriter zip(path);
        zip.add_entry("a", "b");
    }
    const auto entries = test_support::read_zip(path);
    ASSERT_EQ(entries.size(), 1u);
    // The new archive needs about 101 bytes; a larger file would mean that part of the old 100000
    // bytes was left behind.
    EXPECT_LT(fs::file_size(path), 1000u);
}

TEST_F(ZipWriterTest, PathsThatCannotBeCreatedFailWithoutWriting) {
    fs::create_directories(dir / "locked");
    // Without write permission no file can be created inside. The execute bit stays because
    // fs::exists below would otherwise throw instead of answering.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permission bits, so the locked folder proves nothing there and is
    // left out.
    const bool root = geteuid() == 0;
    // An empty path, a file in a folder that does not exist, and a path that is itself a folder.
    const fs::path cases[] = {"", dir / "missing" / "x.zip", dir};
    for (const auto& path : cases) {
        // The braces matter: with parentheses the statement would declare a new variable called
        // path.
        EXPECT_THROW(ZipWriter{path}, ZipError) << path;
    }
    if (!root) {
        EXPECT_THROW(ZipWriter{dir / "locked" / "x.zip"}, ZipError);
        EXPECT_FALSE(fs::exists(dir / "locked" / "x.zip"));
    }
    // The writer must not create missing parent folders on its way to failing.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace qel::archive
