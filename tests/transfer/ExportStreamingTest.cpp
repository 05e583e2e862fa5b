// Exports whose music is far larger than the rest: streamed into the archive
// or kept in media bodies first, the archive follows the same rules.
#include "ViewedEditTest.h"
#include "service/Credentials.h"
#include "transfer/ChartExport.h"
#include "transfer/MediaDownload.h"

#include "TempFolder.h"
#include "ZipReader.h"
#include "demo/DemoService.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Uuid.h"

#include <gtest/gtest.h>

#include <optional>

namespace qel::transfer {
namespace {

namespace fs = std::filesystem;
using demo::DemoService;

// Large enough that a media body keeps the music in a file, and that half of it left behind in an
// archive would stand out in the file's size.
constexpr std::size_t large_music_bytes = 40'000'000;

class ExportStreamingTest : public ViewedEditTest {
protected:
    // The size is an option of the demo service, which is made once for the suite, so it has to be
    // given here and not in a test.
    static void SetUpTestSuite() {
        demo::DemoOptions options;
        options.music_bytes = large_music_bytes;
        start_demo(options);
    }

    void SetUp() override {
        ViewedEditTest::SetUp();
        song = view->value().at("song");
    }

    // Neither `beside` nor a retry is set, so the archive is written straight to its final name
    // and a failed download ends the export at once.
    ExportPolicy streamed() { return {.media = MediaDownloads{*service, {}}}; }

    static std::vector<std::string> names_of(const std::vector<test_support::ZipEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.name);
        return names;
    }

    ordered_json song;
};

TEST_F(ExportStreamingTest, ALargeMusicFileGivesTheSameArchiveStreamedOrFromBodies) {
    export_edit(*view, dir / "streamed.zip", streamed());
    // The two bodies cover both ways of keeping bytes: the music goes to a temporary file and the
    // cover stays in memory. The checks below make sure of that before the bodies are used.
    const transfer::MediaBody music = download_media_body(*service, song.at("music"));
    const transfer::MediaBody cover = download_media_body(*service, song.at("cover"));
    EXPECT_TRUE(music.in_file());
    EXPECT_FALSE(cover.in_file());
    export_edit(*view, dir / "bodies.zip", {.media = ExportMedia{music, cover}});

    const auto streamed = test_support::read_zip(dir / "streamed.zip");
    const auto from_bodies = test_support::read_zip(dir / "bodies.zip");
    // Both lists must match before the loop, which uses one index for the two archives.
    ASSERT_EQ(names_of(streamed), (std::vector<std::string>{"song.sm", "song.mp3", "cdtitle.png"}));
    ASSERT_EQ(names_of(from_bodies), names_of(streamed));
    EXPECT_GE(streamed[1].bytes.size(), large_music_bytes);
    // Compared inside EXPECT_TRUE so that a mismatch does not print tens of megabytes.
    EXPECT_TRUE(streamed[1].bytes == demo_->music_bytes()) << "the music differs";
    EXPECT_EQ(streamed[2].bytes, demo_->cover_bytes());
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        // Stored entries have equal plain and compressed sizes. With flag bit 3 clear, a ZIP
        // reader takes sizes and CRC from the local header, so that header must hold the final
        // values even for music that was streamed.
        for (const auto* entry : {&streamed[i], &from_bodies[i]}) {
            SCOPED_TRACE(entry->name);
            EXPECT_EQ(entry->method, 0) << "stored";
            EXPECT_EQ(entry->flags & 0x08, 0) << "no data descriptor";
            EXPECT_EQ(entry->local_size, entry->bytes.size());
            EXPECT_EQ(entry->local_compressed_size, entry->bytes.size());
            EXPECT_EQ(entry->local_crc, test_support::crc32_of(entry->bytes));
        }
        EXPECT_TRUE(from_bodies[i].bytes == streamed[i].bytes) << streamed[i].name;
    }
}

TEST_F(ExportStreamingTest, ADownloadCutHalfWayLeavesOnlyTheCompletedEntries) {
    struct Case {
        const char* member;
        std::vector<std::string> entries;
    };
    // The script is written first, then music, then cover. A cut in the music leaves one entry,
    // and a cut in the cover leaves two.
    const Case cases[] = {{"music", {"song.sm"}}, {"cover", {"song.sm", "song.mp3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const std::string path = "/" + song.at(c.member).get<std::string>();
        demo::Failures failures;
        // Meets one request for this path. Each case sets fresh failures, so the music is served
        // whole when the cover's turn comes.
        failures.transient[path] = demo::TransientFailure{1, 0, std::nullopt};
        demo_->set_failures(failures);
        const fs::path out = dir / (std::string(c.member) + ".zip");
        try {
            export_edit(*view, out, streamed());
            ADD_FAILURE() << "the export did not fail";
        } catch (const service::ServiceError& error) {
            EXPECT_TRUE(error.is_transient()) << error.what();
        }
        // The count has dropped from 1 to 0, so the failure was really used and the error did not
        // come from elsewhere.
        EXPECT_EQ(demo_->failures().transient.at(path).count, 0) << "the download was made";
        EXPECT_EQ(names_of(test_support::read_zip(out)), c.entries);
    }
    // The entry names alone might not show leftover bytes. Half of the music would be about
    // 20,000,000 bytes, far above this bound.
    EXPECT_LT(fs::file_size(dir / "music.zip"), 100'000u) << "the half of the music written is cut off";
}

}  // namespace
}  // namespace qel::transfer
