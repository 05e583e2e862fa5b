// The backup's run in this process against the demo service over TLS: each
// edit saved and reported in turn, the manifest recorded after each archive,
// a run stopped half-way and finished by the next, failed and retried media
// downloads, an edit renamed on the service, the older versions kept in the
// history and pruned, a run stopped between its renames and its manifest,
// a dry run, a lock on the folder, a name that cannot be written, an id
// listed twice.
#include "DemoClient.h"
#include "backup/BackupCheck.h"
#include "backup/BackupRun.h"
#include "backup/FolderLock.h"
#include "backup/Manifest.h"
#include "backup/Sha256.h"
#include "files/StopRequest.h"
#include "files/TemporaryFile.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

#include "TempFolder.h"
#include "ZipReader.h"
#include "demo/DemoService.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;
using demo::DemoService;
using demo::RequestKind;
using test_support::TempFolder;
using Outcome = BackupObserver::Outcome;
using namespace std::chrono_literals;

constexpr std::size_t edit_count = 25;  // five to a song, songs 10001 to 10005

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ordered_json manifest_of(const fs::path& folder) {
    std::ifstream in(folder / Manifest::file_name);
    if (!in) return ordered_json::object({{"edits", ordered_json::array()}});
    return ordered_json::parse(in);
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The older versions the manifest lists are in the history, each as
// recorded, and nothing else is there.
void expect_history_matches(const fs::path& folder, const ordered_json& manifest) {
    std::set<std::string> listed;
    for (const ordered_json& entry : manifest.at("edits")) {
        for (const ordered_json& version : entry.value("history", ordered_json::array())) {
            const std::string file = version.at("file").get<std::string>();
            SCOPED_TRACE(file);
            EXPECT_TRUE(listed.insert(file).second) << "one file, one version";
            const FileDigest digest = sha256_of_file(folder / file);
            EXPECT_EQ(digest.size, version.at("size"));
            EXPECT_EQ(digest.sha256, version.at("sha256"));
        }
    }
    std::set<std::string> present;
    if (fs::exists(folder / Manifest::history_folder))
        for (const std::string& name : names_in(folder / Manifest::history_folder))
            present.insert(std::string(Manifest::history_folder) + "/" + name);
    EXPECT_EQ(present, listed);
}

// The folder holds the manifest and exactly the archives it lists, each
// whole, with the size, hash and modification time the manifest gives, and
// the history the older versions it lists.
void expect_manifest_matches_folder(const fs::path& folder, std::size_t entries) {
    const ordered_json manifest = manifest_of(folder);
    ASSERT_EQ(manifest.at("edits").size(), entries);
    for (const ordered_json& entry : manifest.at("edits")) EXPECT_FALSE(entry.contains("pending")) << entry.dump();
    expect_history_matches(folder, manifest);
    std::set<std::string> expected = {Manifest::file_name};
    if (fs::exists(folder / Manifest::history_folder)) expected.insert(Manifest::history_folder);
    for (const ordered_json& entry : manifest.at("edits")) {
        const fs::path file = folder / entry.at("file").get<std::string>();
        SCOPED_TRACE(file);
        expected.insert(file.filename().string());
        const FileDigest digest = sha256_of_file(file);
        EXPECT_EQ(digest.size, entry.at("size"));
        EXPECT_EQ(digest.sha256, entry.at("sha256"));
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(utc_time_text(status.st_mtim.tv_sec), entry.at("saved"));
        const auto zip = test_support::read_zip(file);
        ASSERT_EQ(zip.size(), 3u);
        EXPECT_EQ(zip[0].name, "song.sm");
    }
    EXPECT_EQ(names_in(folder), expected) << "no temporary file, no archive the manifest does not list";
}

// What a run told, in order: "started N", "done N saved|unchanged|failed",
// "retrying", "warning: ...". `on_started`, `on_receiving` and `on_done` let
// a test act at those moments (ask for a stop, look at the folder).
class Recorder final : public BackupObserver {
public:
    std::vector<std::string> events;
    std::function<void(std::size_t number)> on_started;
    std::function<void(std::size_t number)> on_receiving;  // the number of the edit under way
    std::function<void(std::size_t number)> on_done;

    void warning(const std::string& text) override { events.push_back("warning: " + text); }
    void planned(const std::string& step) override { events.push_back("would " + step); }
    void edit_started(std::size_t number, std::size_t, const std::string&) override {
        current_ = number;
        events.push_back("started " + std::to_string(number));
        if (on_started) on_started(number);
    }
    void receiving(std::uint64_t, std::uint64_t) override {
        if (on_receiving) on_receiving(current_);
    }
    void retrying(const std::string&, std::chrono::milliseconds) override { events.push_back("retrying"); }
    void edit_done(std::size_t number, const std::string&, Outcome outcome, const std::string&) override {
        static const char* const words[] = {"saved", "unchanged", "failed"};
        events.push_back("done " + std::to_string(number) + " " + words[static_cast<int>(outcome)]);
        if (on_done) on_done(number);
    }

private:
    std::size_t current_ = 0;
};

// "started 1", "done 1 WORD", "started 2", ...: each edit ends before the next starts.
std::vector<std::string> in_turn(std::size_t count, const std::string& word) {
    std::vector<std::string> events;
    for (std::size_t number = 1; number <= count; ++number) {
        events.push_back("started " + std::to_string(number));
        events.push_back("done " + std::to_string(number) + " " + word);
    }
    return events;
}

class BackupRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demo::DemoOptions options;
        options.seed_edits = edit_count;
        demo_ = std::make_unique<DemoService>(options);
    }
    static void TearDownTestSuite() { demo_.reset(); }

    void SetUp() override {
        files::clear_stop_request();
        demo_->set_failures({});
        service::ClientOptions patient;
        patient.connect_timeout_seconds = 60;
        patient.low_speed_seconds = 60;
        signed_in_ = std::make_unique<test_support::DemoClient>(*demo_, patient);
        demo_->clear_requests();
    }
    void TearDown() override { files::clear_stop_request(); }

    static DemoService& demo() { return *demo_; }

    BackupSummary run(const fs::path& folder, Recorder& recorder, BackupSettings settings = {}) {
        const std::optional<FolderLock> lock = prepare_backup_folder(folder, settings.dry_run);
        settings.folder = folder;
        settings.retry = {3, 0ms, 0ms};
        return run_backup(*signed_in_->service, signed_in_->credentials, settings, recorder);
    }

    // The manifest's entry of edit `id`.
    static ordered_json entry_of(const fs::path& folder, std::int64_t id) {
        const ordered_json manifest = manifest_of(folder);
        for (const ordered_json& entry : manifest.at("edits"))
            if (entry.at("id") == id) return entry;
        return {};
    }

    // Everything in the folder, by path: what a run that writes nothing leaves.
    static std::map<std::string, std::string> contents(const fs::path& folder) {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            all[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? file_bytes(entry.path()) : "";
        return all;
    }

    static std::size_t requests_for(const std::string& path) {
        const auto logged = demo_->requests();
        return static_cast<std::size_t>(
            std::count_if(logged.begin(), logged.end(), [&](const demo::LoggedRequest& r) { return r.path == path; }));
    }

private:
    static inline std::unique_ptr<DemoService> demo_;
    std::unique_ptr<test_support::DemoClient> signed_in_;
};

// Each edit's entry is in the manifest by the time its outcome is told, and
// the manifest is replaced whole each time (a reader holding an older version
// open keeps reading that version). A rerun finds every archive current.
TEST_F(BackupRunTest, EachEditIsSavedRecordedAndReportedBeforeTheNextStarts) {
    const TempFolder folder;
    Recorder recorder;
    std::vector<std::size_t> listed_when_done;
    std::unique_ptr<std::ifstream> first_version;
    recorder.on_done = [&](std::size_t number) {
        listed_when_done.push_back(manifest_of(folder).at("edits").size());
        if (number == 1) first_version = std::make_unique<std::ifstream>(folder / Manifest::file_name);
    };
    const BackupSummary summary = run(folder, recorder);
    EXPECT_EQ(summary.saved, edit_count);
    EXPECT_EQ(summary.unchanged, 0u);
    EXPECT_TRUE(summary.failed.empty());
    EXPECT_EQ(recorder.events, in_turn(edit_count, "saved"));
    std::vector<std::size_t> expected_listed(edit_count);
    for (std::size_t i = 0; i < edit_count; ++i) expected_listed[i] = i + 1;
    EXPECT_EQ(listed_when_done, expected_listed);
    ASSERT_TRUE(first_version && *first_version);
    const ordered_json first = ordered_json::parse(*first_version);
    EXPECT_EQ(first.at("edits").size(), 1u) << "the manifest was rewritten in place";
    expect_manifest_matches_folder(folder, edit_count);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 10u) << "each song's music and cover once";
    const auto archive = test_support::read_zip(folder / "Generated Song 2 - Edit 4.zip");
    ASSERT_EQ(archive.size(), 3u);
    EXPECT_TRUE(archive[1].bytes == demo().music_of(10002));
    EXPECT_TRUE(archive[2].bytes == demo().cover_of(10002));

    const std::string manifest_before = file_bytes(folder / Manifest::file_name);
    demo().clear_requests();
    Recorder rerun;
    const BackupSummary again = run(folder, rerun);
    EXPECT_EQ(again.saved, 0u);
    EXPECT_EQ(again.unchanged, edit_count);
    EXPECT_EQ(rerun.events, in_turn(edit_count, "unchanged"));
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    EXPECT_EQ(demo().count_requests(RequestKind::chart_view), edit_count);
    EXPECT_EQ(file_bytes(folder / Manifest::file_name), manifest_before);
}

// A stop asked for at the end of an edit, or in the middle of a reply, ends
// the run with Stopped and leaves only complete archives, all listed; the
// next run saves the rest.
TEST_F(BackupRunTest, ARunStoppedHalfWayKeepsWhatItFinishedAndTheNextRunSavesTheRest) {
    struct Case {
        const char* name;
        bool while_receiving;
        std::size_t at_edit;
        std::size_t kept;
    };
    const Case cases[] = {{"after the third edit", false, 3, 3},
                          {"during the first reply for the eleventh edit", true, 11, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::clear_stop_request();
        const TempFolder folder;
        Recorder recorder;
        (c.while_receiving ? recorder.on_receiving : recorder.on_done) = [&](std::size_t number) {
            if (number == c.at_edit) files::request_stop();
        };
        EXPECT_THROW(run(folder, recorder), files::Stopped);
        expect_manifest_matches_folder(folder, c.kept);
        EXPECT_EQ(recorder.events.back(), c.while_receiving ? "started 11" : "done 3 saved");

        files::clear_stop_request();
        Recorder rest;
        const BackupSummary summary = run(folder, rest);
        EXPECT_EQ(summary.saved, edit_count - c.kept);
        EXPECT_EQ(summary.unchanged, c.kept);
        expect_manifest_matches_folder(folder, edit_count);
    }
}

// A download that fails for good fails the edits of its song, once for all
// of them; one that fails for a passing reason is tried again.
TEST_F(BackupRunTest, MediaDownloadFailuresFailTheirSongsEditsOrAreRetried) {
    struct Case {
        const char* path;
        demo::Failures failures;
        std::size_t requests;
        std::size_t failed;
        std::size_t retries;
    };
    demo::Failures missing;
    missing.error_status["/media/10003/cover.png"] = 404;
    demo::Failures busy;
    busy.transient["/media/10002/music.mp3"] = {2, 503, std::nullopt};
    const Case cases[] = {{"/media/10003/cover.png", missing, 1, 5, 0}, {"/media/10002/music.mp3", busy, 3, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        demo().set_failures(c.failures);
        demo().clear_requests();
        const TempFolder folder;
        Recorder recorder;
        const BackupSummary summary = run(folder, recorder);
        EXPECT_EQ(summary.saved, edit_count - c.failed);
        ASSERT_EQ(summary.failed.size(), c.failed);
        for (const FailedEdit& failed : summary.failed) {
            EXPECT_NE(failed.label.find("Generated Song 3 - Edit "), std::string::npos) << failed.label;
            EXPECT_NE(failed.reason.find("/media/10003/cover.png answered HTTP 404"), std::string::npos)
                << failed.reason;
        }
        EXPECT_EQ(requests_for(c.path), c.requests);
        EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "retrying"),
                  static_cast<std::ptrdiff_t>(c.retries));
        expect_manifest_matches_folder(folder, edit_count - c.failed);
    }
}

// The archive follows the edit's new name; the one under the old name goes
// as the manifest lists the new one.
TEST_F(BackupRunTest, AnEditRenamedOnTheServiceGetsItsArchiveUnderTheNewNameAndTheOldOneGoes) {
    const TempFolder folder;
    Recorder first;
    ASSERT_EQ(run(folder, first).saved, edit_count);
    const auto file_of = [&](std::int64_t id) {
        const ordered_json manifest = manifest_of(folder);
        for (const auto& entry : manifest.at("edits"))
            if (entry.at("id") == id) return entry.at("file").get<std::string>();
        return std::string();
    };
    ASSERT_EQ(file_of(300007), "Generated Song 2 - Edit 2.zip");

    demo().set_edit_name(300007, "Renamed");
    Recorder rerun;
    const BackupSummary summary = run(folder, rerun);
    demo().set_edit_name(300007, "Edit 2");
    EXPECT_EQ(summary.saved, 1u);
    EXPECT_EQ(summary.unchanged, edit_count - 1);
    EXPECT_EQ(file_of(300007), "Generated Song 2 - Renamed.zip");
    EXPECT_EQ(std::count_if(rerun.events.begin(), rerun.events.end(),
                            [](const std::string& event) { return event.starts_with("warning"); }),
              0);
    expect_manifest_matches_folder(folder, edit_count);
}

// New steps for one edit and an archive changed by hand: the rerun keeps both
// older archives byte for byte in the history, listed beside the current one
// (the hand-made one without a chart data hash), and saves the two again.
// An older version is never listed twice or overwritten by a later run.
TEST_F(BackupRunTest, ARerunKeepsEveryArchiveItReplacesInTheHistory) {
    const TempFolder folder;
    Recorder first;
    ASSERT_EQ(run(folder, first).saved, edit_count);
    const ordered_json changed_before = entry_of(folder, 300007);
    const std::string changed_file = changed_before.at("file").get<std::string>();
    const std::string changed_bytes = file_bytes(folder / changed_file);
    const std::string by_hand_file = entry_of(folder, 300012).at("file").get<std::string>();
    const std::string by_hand_bytes = "PK\3\4 an archive changed by hand";
    std::ofstream(folder / by_hand_file, std::ios::binary | std::ios::trunc) << by_hand_bytes;

    const ordered_json kept = *demo().stored_chart_data(300007);
    demo().set_chart_data(300007, *demo().stored_chart_data(300001));
    Recorder rerun;
    const BackupSummary summary = run(folder, rerun);
    demo().set_chart_data(300007, kept);
    EXPECT_EQ(summary.saved, 2u);
    EXPECT_EQ(summary.unchanged, edit_count - 2);
    expect_manifest_matches_folder(folder, edit_count);

    const ordered_json changed = entry_of(folder, 300007);
    ASSERT_EQ(changed.at("history").size(), 1u) << changed.dump();
    const ordered_json& older = changed.at("history")[0];
    EXPECT_EQ(older.at("sha256"), changed_before.at("sha256"));
    EXPECT_EQ(older.at("chart_data_sha256"), changed_before.at("chart_data_sha256"));
    EXPECT_EQ(older.at("saved"), changed_before.at("saved"));
    EXPECT_EQ(file_bytes(folder / older.at("file").get<std::string>()), changed_bytes);
    EXPECT_TRUE(older.at("file").get<std::string>().starts_with("history/Generated Song 2 - Edit 2 ")) << older.dump();
    EXPECT_NE(changed.at("chart_data_sha256"), changed_before.at("chart_data_sha256"));

    const ordered_json by_hand = entry_of(folder, 300012);
    ASSERT_EQ(by_hand.at("history").size(), 1u) << by_hand.dump();
    EXPECT_TRUE(by_hand.at("history")[0].at("chart_data_sha256").is_null());
    EXPECT_EQ(file_bytes(folder / by_hand.at("history")[0].at("file").get<std::string>()), by_hand_bytes);

    // Back to the first steps: a second older version, the first one kept as it was.
    Recorder back;
    EXPECT_EQ(run(folder, back).saved, 1u);
    const ordered_json twice = entry_of(folder, 300007);
    ASSERT_EQ(twice.at("history").size(), 2u);
    EXPECT_EQ(twice.at("history")[0], older);
    EXPECT_EQ(twice.at("history")[1].at("chart_data_sha256"), changed.at("chart_data_sha256"));
    EXPECT_EQ(twice.at("chart_data_sha256"), changed_before.at("chart_data_sha256"));
    expect_manifest_matches_folder(folder, edit_count);
}

// A run stopped (as a kill would) after the change is written ahead, or
// after the new archive took its name, leaves the manifest's change
// unsettled; the next run settles it by the file's hash, keeps the older
// archive listed in the history and leaves the folder exactly as the
// manifest says.
TEST_F(BackupRunTest, AChangeLeftUnsettledByAStopIsSettledByTheFilesHash) {
    struct Case {
        const char* name;
        SaveMoment moment;
        std::size_t saved_by_next_run;  // the edit stopped at, unless its archive took its name
    };
    const Case cases[] = {{"written ahead", SaveMoment::written_ahead, 1}, {"renamed", SaveMoment::renamed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::clear_stop_request();
        const TempFolder folder;
        Recorder first;
        ASSERT_EQ(run(folder, first).saved, edit_count);
        const ordered_json before = entry_of(folder, 300007);

        const ordered_json kept = *demo().stored_chart_data(300007);
        demo().set_chart_data(300007, *demo().stored_chart_data(300001));
        BackupSettings stopping;
        stopping.at_moment = [&](SaveMoment moment) {
            if (moment == c.moment) files::request_stop();
        };
        Recorder stopped;
        EXPECT_THROW(run(folder, stopped, stopping), files::Stopped);
        const ordered_json unsettled = entry_of(folder, 300007);
        ASSERT_TRUE(unsettled.contains("pending")) << unsettled.dump();
        EXPECT_EQ(unsettled.at("sha256"), before.at("sha256")) << "the entry stays as it was until settled";

        std::string problem;
        const Manifest loaded = Manifest::load(folder, problem);
        const ManifestEntry* settled = loaded.find("300007");
        ASSERT_NE(settled, nullptr);
        EXPECT_EQ(loaded.pending("300007"), nullptr);
        ASSERT_EQ(settled->history.size(), 1u);
        EXPECT_EQ(settled->history[0].sha256, before.at("sha256"));
        EXPECT_EQ(settled->sha256 == before.at("sha256"), c.moment == SaveMoment::written_ahead);
        EXPECT_TRUE(fs::exists(folder / settled->file)) << "the older archive stays under its name until replaced";

        files::clear_stop_request();
        EXPECT_TRUE(check_backup(folder).clean()) << "a check reads the change settled";

        Recorder next;
        const BackupSummary summary = run(folder, next);
        demo().set_chart_data(300007, kept);
        EXPECT_EQ(summary.saved, c.saved_by_next_run);
        EXPECT_EQ(summary.unchanged, edit_count - c.saved_by_next_run);
        expect_manifest_matches_folder(folder, edit_count);
        EXPECT_EQ(entry_of(folder, 300007).at("history").size(), 1u) << "the older archive kept once";
        EXPECT_TRUE(check_backup(folder).clean());
    }
}

// --keep N: after the run's saves only the newest N older versions of each
// edit stay (the current archive untouched); a dry run lists what would go.
TEST_F(BackupRunTest, KeepLeavesTheNewestOlderVersionsOfEachEdit) {
    const TempFolder folder;
    const ordered_json kept = *demo().stored_chart_data(300007);
    for (const std::int64_t source : {300001, 300002, 300003}) {
        Recorder recorder;
        run(folder, recorder);
        demo().set_chart_data(300007, *demo().stored_chart_data(source));
    }
    Recorder third;
    run(folder, third);  // the fourth steps saved, three older versions
    const ordered_json before = entry_of(folder, 300007);
    ASSERT_EQ(before.at("history").size(), 3u) << before.dump();

    BackupSettings dry;
    dry.dry_run = true;
    dry.keep = 1;
    Recorder listing;
    const auto folder_before = contents(folder);
    run(folder, listing, dry);
    EXPECT_EQ(contents(folder), folder_before);
    const std::vector<std::string> would = {"would remove " + before.at("history")[0].at("file").get<std::string>(),
                                            "would remove " + before.at("history")[1].at("file").get<std::string>()};
    EXPECT_EQ(std::vector<std::string>(listing.events.end() - 2, listing.events.end()), would);

    BackupSettings keep_one;
    keep_one.keep = 1;
    Recorder pruning;
    const BackupSummary summary = run(folder, pruning, keep_one);
    demo().set_chart_data(300007, kept);
    EXPECT_EQ(summary.saved, 0u);
    const ordered_json after = entry_of(folder, 300007);
    ASSERT_EQ(after.at("history").size(), 1u);
    EXPECT_EQ(after.at("history")[0], before.at("history")[2]);
    EXPECT_EQ(after.at("sha256"), before.at("sha256"));
    expect_manifest_matches_folder(folder, edit_count);
}

// A dry run asks for the list and the chart views only, writes nothing and
// tells what it would save and keep in the history.
TEST_F(BackupRunTest, ADryRunTellsWhatItWouldSaveAndKeepAndWritesNothing) {
    const TempFolder folder;
    Recorder first;
    ASSERT_EQ(run(folder, first).saved, edit_count);
    const std::string file = entry_of(folder, 300007).at("file").get<std::string>();
    fs::remove(folder / entry_of(folder, 300012).at("file").get<std::string>());
    const auto before = contents(folder);

    const ordered_json kept = *demo().stored_chart_data(300007);
    demo().set_chart_data(300007, *demo().stored_chart_data(300001));
    demo().clear_requests();
    BackupSettings dry;
    dry.dry_run = true;
    Recorder recorder;
    const BackupSummary summary = run(folder, recorder, dry);
    demo().set_chart_data(300007, kept);
    EXPECT_EQ(summary.saved, 2u);
    EXPECT_EQ(summary.unchanged, edit_count - 2);
    EXPECT_EQ(contents(folder), before);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    EXPECT_EQ(demo().count_requests(RequestKind::chart_view), edit_count);
    const auto said = [&](const std::string& text) {
        return std::count(recorder.events.begin(), recorder.events.end(), text);
    };
    EXPECT_EQ(said("would save 700007: Generated Song 2 - Edit 2"), 1) << ::testing::PrintToString(recorder.events);
    EXPECT_EQ(std::count_if(recorder.events.begin(), recorder.events.end(),
                            [&](const std::string& e) { return e.starts_with("would keep " + file + " as history/"); }),
              1);

    const TempFolder empty;
    const fs::path missing = empty / "not yet";
    Recorder none;
    EXPECT_EQ(run(missing, none, dry).saved, edit_count);
    EXPECT_FALSE(fs::exists(missing));
}

// One backup into a folder at a time: the lock names the process holding it.
TEST_F(BackupRunTest, ASecondRunIntoALockedFolderIsRefused) {
    const TempFolder folder;
    const std::optional<FolderLock> held = prepare_backup_folder(folder);
    std::ofstream(folder / ".qel-edits-Ab12Cd.part") << "the first run's archive under way";
    try {
        prepare_backup_folder(folder);
        ADD_FAILURE() << "a second lock was taken";
    } catch (const BackupError& refused) {
        EXPECT_EQ(std::string(refused.what()), "another backup into " + folder.string() + " is under way (process " +
                                                   std::to_string(::getpid()) + "); try again when it has ended");
    }
    EXPECT_TRUE(fs::exists(folder / ".qel-edits-Ab12Cd.part")) << "the first run's file is left alone";
}

// A folder at one archive's name fails that edit only; a folder named like a
// temporary file is left alone; an id listed twice is saved once and the
// second record reported. Every edit counted as saved has its archive.
TEST_F(BackupRunTest, ANameThatCannotBeWrittenOrAnIdListedTwiceFailsThatEditOnly) {
    const TempFolder folder;
    fs::create_directories(folder / "Generated Song 2 - Edit 3.zip" / "inside");
    fs::create_directories(folder / ".qel-edits-Xy12Zw.part" / "inside");
    ordered_json list = {
        {"success", true}, {"songs", demo().songs()}, {"charts", demo().edits(DemoService::demo_gamer_id)}};
    list["charts"].push_back(list["charts"][4]);
    demo::Failures failures;
    failures.canned["/edit/list"] = {200, "application/json", list.dump()};
    demo().set_failures(failures);
    Recorder recorder;
    const BackupSummary summary = run(folder, recorder);
    EXPECT_EQ(summary.saved, edit_count - 1);
    ASSERT_EQ(summary.failed.size(), 2u);
    std::set<std::string> reasons;
    for (const FailedEdit& failed : summary.failed) reasons.insert(failed.reason);
    EXPECT_EQ(reasons.count("the edit list has edit " + service::id_text(list["charts"][4].at("id")) +
                            " twice; only its first record is saved"),
              1u);
    EXPECT_EQ(
        std::count_if(reasons.begin(), reasons.end(),
                      [&](const std::string& reason) {
                          return reason.find(folder.string() + "/Generated Song 2 - Edit 3.zip: Is a directory") !=
                                 std::string::npos;
                      }),
        1)
        << ::testing::PrintToString(reasons);
    const ordered_json manifest = manifest_of(folder);
    EXPECT_EQ(manifest.at("edits").size(), edit_count - 1);
    for (const ordered_json& entry : manifest.at("edits"))
        EXPECT_TRUE(fs::is_regular_file(folder / entry.at("file").get<std::string>())) << entry.dump();
    EXPECT_TRUE(fs::exists(folder / ".qel-edits-Xy12Zw.part" / "inside"));
}

}  // namespace
}  // namespace qel::backup
