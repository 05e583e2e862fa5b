// What an export's policy changes: an archive written beside its final name
// and renamed only when complete, and one started again after a failure that
// may pass. The archive in place is the window's (ChartTransferTest).
#include "ViewedEditTest.h"
#include "service/Credentials.h"
#include "transfer/ChartExport.h"

#include "TempFolder.h"
#include "ThrownError.h"
#include "ZipReader.h"
#include "demo/DemoService.h"
#include "files/TemporaryFile.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Uuid.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace qel::transfer {
namespace {

namespace fs = std::filesystem;
using demo::DemoService;
using files::TemporaryFile;
using test_support::message_of;
using ::testing::HasSubstr;

// Sorted because directory_iterator gives entries in no set order. The tests compare the whole
// listing, so a leftover temporary file shows as an extra name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Opened in binary so that the bytes compare unchanged. A file that cannot be opened reads as an
// empty string, which fails a comparison with the old contents.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Keeps the reader's order and any repeated name, so one comparison with all_entries also catches
// an entry written twice or out of place.
std::vector<std::string> entry_names(const fs::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : test_support::read_zip(path)) names.push_back(entry.name);
    return names;
}

// The order counts: whole vectors are compared with this one, and the retry test takes the music
// as entry 1.
const std::vector<std::string> all_entries = {"song.sm", "song.mp3", "cdtitle.png"};

class ExportPolicyTest : public ViewedEditTest {
protected:
    static void SetUpTestSuite() { start_demo(); }

    // The base SetUp must run first, since it fills the view that the paths come from. The view
    // holds the paths without the leading slash that the service's requests and failures use.
    // Clearing the requests last keeps those of the sign-in and of the view out of a test's
    // counts.
    void SetUp() override {
        ViewedEditTest::SetUp();
        music_path = "/" + view->value().at("song").at("music").get<std::string>();
        cover_path = "/" + view->value().at("song").at("cover").get<std::string>();
        demo_->clear_requests();
    }

    // Media are downloaded through the signed-in client while the archive is written. Tests add a
    // modification time, retries or a notice to the result, or reset `beside` to have the archive
    // written in place.
    ExportPolicy beside(TemporaryFile::Existing existing) {
        return {.media = MediaDownloads{*service, {}}, .beside = existing};
    }

    // Each comparison adds 0 or 1. A request that was answered with a failure counts too, which is
    // how the retry test sees both attempts at the cover.
    std::size_t requests_for(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : demo_->requests()) count += request.path == path;
        return count;
    }

    std::string music_path;
    std::string cover_path;
};

TEST_F(ExportPolicyTest, BesideItsNameTheArchiveTakesItCompleteWithTheModificationTimeGiven) {
    const fs::path out = dir / "edit.zip";
    std::ofstream(out) << "old archive";
    // A fixed moment in the past, so a file that merely kept the time of its writing could not
    // match it by chance.
    const std::time_t saved = 1'700'000'000;
    std::vector<std::string> names_when_complete;
    ExportPolicy policy = beside(TemporaryFile::Existing::replace);
    // The callback doubles as a probe: it lists the folder at the moment the export asks for the
    // time, which is after the entries and before the rename.
    policy.modified = [&] {
        names_when_complete = names_in(dir);
        return saved;
    };
    export_edit(*view, out, policy);

    // When complete, the archive was still beside the old file.
    ASSERT_EQ(names_when_complete.size(), 2u);
    // The listing is sorted, so this also expects the temporary name to sort before "edit.zip" and
    // be entry 0.
    EXPECT_EQ(names_when_complete[1], "edit.zip");
    EXPECT_TRUE(files::is_temporary_file_name(names_when_complete[0])) << names_when_complete[0];
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"edit.zip"});
    EXPECT_EQ(entry_names(out), all_entries);
    struct stat status {};
    ASSERT_EQ(::stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, saved);
}

// A failure beside the final name leaves the file there as it was and no
// temporary file, whether it comes from a download, an existing file that is
// kept, or the completion.
TEST_F(ExportPolicyTest, BesideItsNameAFailureLeavesTheOldFileAndNoTemporaryFile) {
    // One way to fail per row, with the part of the error message that proves the export failed
    // for that reason and not another.
    struct Case {
        const char* name;
        TemporaryFile::Existing existing;
        int cover_status;  // 0: the cover is served
        bool completion_fails;
        const char* message;
    };
    const Case cases[] = {
        {"failed cover, replacing", TemporaryFile::Existing::replace, 404, false, "HTTP 404"},
        {"existing file kept", TemporaryFile::Existing::keep, 0, false, "will not replace"},
        {"failed completion", TemporaryFile::Existing::replace, 0, true, "stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the 404 of the first row is gone when the later rows need
        // the cover served.
        demo::Failures failures;
        if (c.cover_status != 0) failures.error_status[cover_path] = c.cover_status;
        demo_->set_failures(failures);
        const fs::path out = dir / "edit.zip";
        // Written again for every case, so each starts from the same old contents whatever the
        // case before did to the file.
        std::ofstream(out, std::ios::trunc) << "old archive";
        ExportPolicy policy = beside(c.existing);
        // Throwing from the time callback makes the export fail at its last stage, with the
        // temporary archive already filled.
        if (c.completion_fails) policy.modified = []() -> std::time_t { throw std::runtime_error("stopped"); };
        EXPECT_THAT(message_of<std::runtime_error>([&] { export_edit(*view, out, policy); }), HasSubstr(c.message));
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"edit.zip"});
        EXPECT_EQ(file_bytes(out), "old archive");
    }
}

// A failure that may pass, in the cover's download, starts the archive again
// from its first entry: the music is downloaded again and the archive holds
// every entry once. Without retries the same failure ends the export.
TEST_F(ExportPolicyTest, ARetryStartsTheArchiveAgain) {
    for (const bool in_place : {true, false}) {
        SCOPED_TRACE(in_place ? "in place" : "beside");
        demo::Failures failures;
        // One request for the cover fails with 503 and the next is served. The first attempt asks
        // for music and cover, and so does the second: two requests for each path and one notice.
        failures.transient[cover_path] = demo::TransientFailure{1, 503, std::nullopt};
        demo_->set_failures(failures);
        demo_->clear_requests();
        int notices = 0;
        ExportPolicy policy = beside(TemporaryFile::Existing::replace);
        if (in_place) policy.beside.reset();
        // Two retries are allowed though one is enough, so the single notice also shows that the
        // export stops retrying once it succeeds. The short wait keeps the test quick.
        policy.retry = service::RetryPolicy{.retries = 2, .first_wait = std::chrono::milliseconds(1)};
        policy.notice = [&](const service::ServiceError& failure, std::chrono::milliseconds) {
            ++notices;
            EXPECT_THAT(failure.what(), HasSubstr("HTTP 503"));
        };
        const fs::path out = dir / "retried.zip";
        export_edit(*view, out, policy);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(requests_for(music_path), 2u);
        EXPECT_EQ(requests_for(cover_path), 2u);
        const auto entries = test_support::read_zip(out);
        // An assertion rather than an expectation, because the next line indexes entry 1.
        ASSERT_EQ(entry_names(out), all_entries);
        EXPECT_TRUE(entries[1].bytes == demo_->music_of(view->value().at("song").at("id").get<std::int64_t>()));
        // Both passes use this name, so the pass beside its name also replaces the archive that
        // the in-place pass left.
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"retried.zip"});
    }

    // The same failure again, with a policy that names only the media: written in place and with
    // no retry set.
    demo::Failures failures;
    failures.transient[cover_path] = demo::TransientFailure{1, 503, std::nullopt};
    demo_->set_failures(failures);
    const fs::path out = dir / "once.zip";
    EXPECT_THAT(message_of<service::ServiceError>([&] {
                    export_edit(*view, out, {.media = MediaDownloads{*service, {}}});
                }),
                HasSubstr("HTTP 503"));
    // In place there is no old file to fall back on. The archive stays readable and holds what was
    // finished before the cover failed.
    EXPECT_EQ(entry_names(out), (std::vector<std::string>{"song.sm", "song.mp3"}));
}

}  // namespace
}  // namespace qel::transfer
