// qel-edits backup, the real program against the demo service over TLS:
// qel-edits backup, the real program against the demo service over TLS:
// reruns (with older versions in the history, and as a dry run), a run
// stopped half-way and finished by the next, retried and failed downloads,
// a folder that takes no files, names and manifests that cannot be written
// or read, two backups into one folder; the check of a backup.
#include "QelEditsTest.h"
#include "ZipReader.h"
#include "backup/Sha256.h"
#include "files/TemporaryFile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>

namespace qel::edits::test {
namespace {

using demo::RequestKind;
using nlohmann::ordered_json;

// Five songs with five edits each. The expected request counts below, such as 10 media downloads,
// follow from this.
constexpr std::size_t edit_count = 25;

ordered_json manifest_of(const fs::path& folder) {
    std::ifstream in(folder / "manifest.json");
    // No manifest yet reads as one that lists nothing, so a test can poll a folder before the
    // program has written to it, and a run that saved nothing passes with or without a manifest.
    if (!in) return ordered_json::object({{"edits", ordered_json::array()}});
    return ordered_json::parse(in, nullptr, false);
}

std::set<std::string> archive_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".zip" && entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

bool has_temporary_file(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (files::is_temporary_file_name(entry.path().filename().string())) return true;
    return false;
}

// Every archive the manifest lists is there, whole, as the manifest says.
void expect_listed_archives_complete(const fs::path& folder) {
    // at() returns a reference into this object, so a temporary in the loop header would be gone
    // before the first round.
    const ordered_json manifest = manifest_of(folder);  // kept: the loop reads inside it
    for (const ordered_json& entry : manifest.at("edits")) {
        const fs::path file = folder / entry.at("file").get<std::string>();
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(file));
        const backup::FileDigest digest = backup::sha256_of_file(file);
        EXPECT_EQ(digest.sha256, entry.at("sha256"));
        EXPECT_EQ(digest.size, entry.at("size"));
        const auto entries = test_support::read_zip(file);
        // The order is fixed: the tests below read the music from entry 1 and the cover, stored as
        // cdtitle.png, from entry 2.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[2].name, "cdtitle.png");
    }
}

void expect_complete_backup(const fs::path& folder) {
    // The manifest and the folder are counted apart: an archive missing from the list and a listed
    // one missing from the folder would each show.
    EXPECT_EQ(manifest_of(folder).at("edits").size(), edit_count);
    EXPECT_EQ(archive_names(folder).size(), edit_count);
    EXPECT_FALSE(has_temporary_file(folder));
    expect_listed_archives_complete(folder);
}

// The same archives, entry for entry (names, order, storage, bytes); only
// the time stamps may differ.
void expect_same_archives(const fs::path& folder, const fs::path& reference) {
    ASSERT_EQ(archive_names(folder), archive_names(reference));
    for (const std::string& name : archive_names(reference)) {
        const auto entries = test_support::read_zip(folder / name);
        const auto expected = test_support::read_zip(reference / name);
        ASSERT_EQ(entries.size(), expected.size()) << name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, expected[i].name) << name;
            EXPECT_EQ(entries[i].method, expected[i].method) << name;
            // EXPECT_TRUE on a comparison, because EXPECT_EQ would print the whole music file when
            // it fails.
            EXPECT_TRUE(entries[i].bytes == expected[i].bytes) << name << ": " << entries[i].name;
        }
    }
}

// The last line of the program's output, to the letter. With --quiet it is the whole output, so
// tests compare with == there and with ends_with otherwise.
std::string summary(std::size_t saved, std::size_t unchanged, std::size_t failed) {
    return "Saved " + std::to_string(saved) + ", unchanged " + std::to_string(unchanged) + ", failed " +
           std::to_string(failed) + ".\n";
}

// Lets the replies the demo service holds back go when it goes, however the
// test ends.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(DemoService& service) : service_(service) {}
    ~ReleaseOnExit() { service_.release_held_replies(); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    DemoService& service_;
};

class BackupTest : public QelEditsTest {
protected:
    // A backup made in one go, to compare others with.
    static const fs::path& one_go() {
        static const TempFolder folder;
        static const bool made = [] {
            const ProcessEnd done = run({"backup", folder.string()}, folder);
            EXPECT_EQ(done.exit_status, 0) << done.err;
            return true;
        }();
        return made ? folder.path() : folder.path();
    }
};

TEST_F(BackupTest, ARerunFetchesEveryChartButOnlyTheMediaOfWhatChanged) {
    const TempFolder folder;
    ProcessEnd done = run({"backup", folder.string()}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.ends_with(summary(25, 0, 0))) << done.out;
    expect_complete_backup(folder);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 10u) << "each song's music and cover once";
    const auto first = test_support::read_zip(folder / "Generated Song 2 - Edit 4.zip");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[1].bytes == demo().music_of(10002));
    EXPECT_TRUE(first[2].bytes == demo().cover_of(10002));

    demo().clear_requests();
    done = run({"backup", folder.string()}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.ends_with(summary(0, 25, 0))) << done.out;
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 1u);
    EXPECT_EQ(demo().count_requests(RequestKind::edit_list), 1u);
    EXPECT_EQ(demo().count_requests(RequestKind::chart_view), edit_count);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    std::set<int> client_ports;
    for (const demo::LoggedRequest& request : demo().requests()) client_ports.insert(request.peer_port);
    EXPECT_EQ(client_ports.size(), 1u) << "every request on one connection";

    // New steps for one edit, one archive gone: those two are saved again,
    // with the media of their songs, and the edit's older archive is kept in
    // the history. A dry run first tells so, and asks for no media.
    const ordered_json kept = *demo().stored_chart_data(300007);
    demo().set_chart_data(300007, *demo().stored_chart_data(300001));
    fs::remove(folder / "Generated Song 4 - Edit 2.zip");
    demo().clear_requests();
    done = run({"backup", folder.string(), "--dry-run", "--quiet"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    EXPECT_NE(done.out.find("would save 700007: Generated Song 2 - Edit 2\nwould keep Generated Song 2 - Edit 2.zip "
                            "as history/Generated Song 2 - Edit 2 "),
              std::string::npos)
        << done.out;
    EXPECT_TRUE(done.out.ends_with("Would save 2, unchanged 23, failed 0.\n")) << done.out;
    demo().clear_requests();
    done = run({"backup", folder.string()}, folder);
    demo().set_chart_data(300007, kept);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(done.out.ends_with(summary(2, 23, 0))) << done.out;
    EXPECT_EQ(requests_for("/media/10002/music.mp3"), 1u);
    EXPECT_EQ(requests_for("/media/10004/music.mp3"), 1u);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 4u);
    expect_complete_backup(folder);
    EXPECT_EQ(fs::directory_iterator(folder / "history")->path().filename().string().substr(0, 27),
              "Generated Song 2 - Edit 2 2");

    // With history present and nothing changed since (the steps of 300007
    // are back to its first, which the rerun saves): a rerun makes exactly
    // the requests of one without history.
    done = run({"backup", folder.string(), "--quiet"}, folder);
    ASSERT_EQ(done.out, summary(1, 24, 0));
    demo().clear_requests();
    done = run({"backup", folder.string(), "--quiet"}, folder);
    EXPECT_EQ(done.out, summary(0, 25, 0));
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 1u);
    EXPECT_EQ(demo().count_requests(RequestKind::edit_list), 1u);
    EXPECT_EQ(demo().count_requests(RequestKind::chart_view), edit_count);
    EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    EXPECT_EQ(demo().requests().size(), edit_count + 2);
    EXPECT_EQ(manifest_of(folder).at("edits")[6].at("history").size(), 2u) << manifest_of(folder).dump();

    done = run({"backup", folder.string(), "--refresh", "--quiet"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, summary(25, 0, 0));
    expect_same_archives(folder, one_go());
    EXPECT_EQ(manifest_of(folder).at("edits")[6].at("history").size(), 2u) << "a refresh adds no older version";
}

// A second backup into a folder while the first runs is refused, naming the
// first's process, and touches nothing of it; the first completes.
TEST_F(BackupTest, TwoBackupsIntoOneFolderAtOnceTheSecondIsRefused) {
    const TempFolder folder;
    const std::string held_view = "/chart/300004/view";
    demo::Failures holding;
    holding.held_paths = {held_view};
    demo().set_failures(holding);
    {
        const ReleaseOnExit release(demo());
        ChildProcess first(launch({"backup", folder.string(), "--quiet"}, folder));
        ASSERT_TRUE(test_support::wait_until([&] { return !first.running() || requests_for(held_view) == 1; }));
        ASSERT_TRUE(first.running());
        const ProcessEnd second = run({"backup", folder.string()}, folder);
        EXPECT_EQ(second.exit_status, 1);
        EXPECT_EQ(second.err, "qel-edits: another backup into " + folder.string() + " is under way (process " +
                                  std::to_string(first.pid()) + "); try again when it has ended\n");
        demo().set_failures({});
        demo().release_held_replies();
        const ProcessEnd done = first.wait();
        EXPECT_EQ(done.exit_status, 0) << done.err;
        EXPECT_EQ(done.out, summary(25, 0, 0));
    }
    expect_complete_backup(folder);
}

// A folder at an archive's name fails that edit only, on every run; a
// manifest that cannot be read stops the run before anything is saved.
TEST_F(BackupTest, ANameThatCannotBeWrittenFailsItsEditAndAnUnreadableManifestStopsTheRun) {
    const TempFolder folder;
    fs::create_directories(folder / "Generated Song 2 - Edit 3.zip" / "inside");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ProcessEnd done = run({"backup", folder.string(), "--quiet"}, folder);
        EXPECT_EQ(done.exit_status, 1);
        EXPECT_EQ(done.out, summary(24 * (1 - attempt), 24 * attempt, 1));
        EXPECT_NE(done.err.find("qel-edits: failed: 700008: Generated Song 2 - Edit 3: "), std::string::npos)
            << done.err;
        EXPECT_EQ(manifest_of(folder).at("edits").size(), 24u);
        expect_listed_archives_complete(folder);
    }

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string says;
    };
    std::vector<Case> cases = {
        {"a folder", [](const fs::path& manifest) { fs::create_directories(manifest / "inside"); }, "it is a folder"}};
    if (::geteuid() != 0)  // the superuser reads a file of mode 000
        cases.push_back({"mode 000",
                         [](const fs::path& manifest) {
                             std::ofstream(manifest) << "{\"edits\": []}";
                             fs::permissions(manifest, fs::perms::none);
                         },
                         "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder spoiled;
        c.spoil(spoiled / "manifest.json");
        demo().clear_requests();
        const ProcessEnd done = run({"backup", spoiled.string(), "--quiet"}, spoiled);
        EXPECT_EQ(done.exit_status, 1);
        EXPECT_EQ(done.err, "qel-edits: cannot read " + (spoiled / "manifest.json").string() + ": " + c.says +
                                "; nothing was saved\n");
        EXPECT_TRUE(archive_names(spoiled).empty());
        EXPECT_EQ(demo().count_requests(RequestKind::media), 0u);
    }
}

// The run is stopped while it waits for the chart view of its fourth edit,
// which the service holds back: the run saves one edit after another, so the
// manifest lists exactly the first three by then, and nothing else happens
// until the signal.
TEST_F(BackupTest, ARunStoppedAtAnyMomentIsFinishedByTheNextLeavingNoPartialFile) {
    const fs::path& reference = one_go();
    const std::string held_view = "/chart/300004/view";
    constexpr std::size_t listed = 3;
    for (const int signal : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder folder;
        demo::Failures holding;
        holding.held_paths = {held_view};
        demo().set_failures(holding);
        demo().clear_requests();
        {
            const ReleaseOnExit release(demo());  // after the process has gone
            ChildProcess process(launch({"backup", folder.string()}, folder));
            const bool waiting = test_support::wait_until([&] {
                return !process.running() ||
                       (requests_for(held_view) == 1 && manifest_of(folder).at("edits").size() == listed);
            });
            ASSERT_TRUE(waiting && process.running())
                << "no wait for " << held_view << " with " << listed << " edits listed: " << manifest_of(folder).dump();
            process.send(signal);
            const ProcessEnd stopped = process.wait();
            EXPECT_EQ(stopped.signal, signal) << stopped.out << stopped.err;
            if (signal == SIGINT) {
                EXPECT_NE(stopped.err.find("stopped; run the backup again to finish it"), std::string::npos);
                EXPECT_FALSE(has_temporary_file(folder));
            }
        }
        const std::size_t kept = manifest_of(folder).at("edits").size();
        EXPECT_EQ(kept, listed);
        expect_listed_archives_complete(folder);
        // What a kill in the middle of writing an archive leaves behind.
        if (signal == SIGKILL) std::ofstream(folder / ".qel-edits-Ab12Cd.part") << "PK\3\4 half an archive";

        demo().set_failures({});
        const ProcessEnd finished = run({"backup", folder.string()}, folder);
        EXPECT_EQ(finished.exit_status, 0) << finished.err;
        EXPECT_TRUE(finished.out.ends_with(summary(edit_count - kept, kept, 0))) << finished.out;
        expect_complete_backup(folder);
        expect_same_archives(folder, reference);
    }
}

TEST_F(BackupTest, AMediaFailureThatMayPassIsRetriedAndTheEditSaved) {
    const std::string path = "/media/10002/music.mp3";
    struct Case {
        const char* name;
        demo::TransientFailure failure;
    };
    const Case cases[] = {{"503 twice", {2, 503, std::nullopt}},
                          {"429 with Retry-After", {1, 429, 1}},
                          {"connection cut half-way", {1, 0, std::nullopt}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        demo::Failures failures;
        failures.transient[path] = c.failure;
        demo().set_failures(failures);
        demo().clear_requests();
        const ProcessEnd done = run({"backup", folder.string(), "--quiet"}, folder);
        EXPECT_EQ(done.exit_status, 0) << done.err;
        EXPECT_EQ(done.out, summary(25, 0, 0));
        EXPECT_EQ(requests_for(path), static_cast<std::size_t>(c.failure.count) + 1);
        expect_complete_backup(folder);
        const auto entries = test_support::read_zip(folder / "Generated Song 2 - Edit 1.zip");
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_TRUE(entries[1].bytes == demo().music_of(10002));
    }
}

TEST_F(BackupTest, APermanentFailureFailsOnlyThatSongsEditsAndTheExitStatusSaysSo) {
    const TempFolder folder;
    demo::Failures failures;
    failures.error_status["/media/10003/cover.png"] = 404;
    demo().set_failures(failures);
    const ProcessEnd done = run({"backup", folder.string(), "--quiet"}, folder);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_EQ(done.out, summary(20, 0, 5));
    for (int edit = 700011; edit <= 700015; ++edit) {
        const std::string line = "qel-edits: failed: " + std::to_string(edit) + ": Generated Song 3 - Edit ";
        EXPECT_NE(done.err.find(line), std::string::npos) << done.err;
    }
    EXPECT_NE(done.err.find("/media/10003/cover.png answered HTTP 404"), std::string::npos) << done.err;
    EXPECT_EQ(requests_for("/media/10003/cover.png"), 1u) << "a failed download is not tried for each edit";
    EXPECT_EQ(manifest_of(folder).at("edits").size(), 20u);
    EXPECT_EQ(archive_names(folder).count("Generated Song 3 - Edit 1.zip"), 0u);
    expect_listed_archives_complete(folder);
}

// The archive follows the edit's new name; the one under the old name goes
// once the manifest lists the new one.
TEST_F(BackupTest, AnEditRenamedOnTheServiceGetsItsArchiveUnderTheNewNameAndTheOldOneGoes) {
    const TempFolder folder;
    ProcessEnd done = run({"backup", folder.string(), "--quiet"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const auto file_of = [&](std::int64_t id) {
        const ordered_json manifest = manifest_of(folder);  // kept: the loop reads inside it
        for (const auto& entry : manifest.at("edits"))
            if (entry.at("id") == id) return entry.at("file").get<std::string>();
        return std::string();
    };
    const std::string before = file_of(300007);
    ASSERT_EQ(before, "Generated Song 2 - Edit 2.zip");

    demo().set_edit_name(300007, "Renamed");
    done = run({"backup", folder.string(), "--quiet"}, folder);
    demo().set_edit_name(300007, "Edit 2");
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, summary(1, 24, 0));
    EXPECT_EQ(file_of(300007), "Generated Song 2 - Renamed.zip");
    EXPECT_FALSE(fs::exists(folder / before));
    expect_complete_backup(folder);
}

// A manifest keeps the hash of each edit's chart data in its compact JSON
// form, as every earlier version wrote it, whatever the text of the reply: a
// reply spaced out differently is the same chart, its archive unchanged.
TEST_F(BackupTest, TheChartDataHashIsThatOfItsCompactFormHoweverTheReplyIsWritten) {
    const TempFolder folder;
    ProcessEnd done = run({"backup", folder.string(), "--quiet"}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    const ordered_json manifest = manifest_of(folder);  // kept: the loop reads inside it
    ASSERT_EQ(manifest.at("edits").size(), edit_count);
    for (const ordered_json& entry : manifest.at("edits")) {
        const auto chart_data = demo().stored_chart_data(entry.at("id").get<std::int64_t>());
        ASSERT_TRUE(chart_data) << entry.dump();
        EXPECT_EQ(entry.at("chart_data_sha256"), backup::sha256_hex(chart_data->dump())) << entry.at("id");
    }

    // The chart view of one edit written with line breaks and indents.
    ordered_json edit;
    for (const ordered_json& e : demo().edits(DemoService::demo_gamer_id))
        if (e.at("id") == 300007) edit = e;
    ASSERT_TRUE(edit.is_object());
    const ordered_json reply = {{"success", true},
                                {"chart", edit},
                                {"song", demo().songs().at(std::to_string(edit.at("song_id").get<std::int64_t>()))},
                                {"chart_data", *demo().stored_chart_data(300007)}};
    demo::Failures failures;
    failures.canned["/chart/300007/view"] = {200, "application/json", reply.dump(4)};
    demo().set_failures(failures);
    done = run({"backup", folder.string(), "--quiet"}, folder);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.out, summary(0, 25, 0));
    EXPECT_EQ(requests_for("/chart/300007/view"), 2u);
}

TEST_F(BackupTest, AFolderThatTakesNoFileStopsTheRunWithAClearError) {
    const TempFolder base;
    std::ofstream(base / "a-file") << "not a folder";
    ProcessEnd done = run({"backup", (base / "a-file" / "backup").string()}, base);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_NE(done.err.find("qel-edits: cannot write to the backup folder"), std::string::npos) << done.err;
    EXPECT_EQ(demo().count_requests(RequestKind::sign_in), 0u) << "told before signing in";

    // Files of at most 20,000 bytes, as on a disk that is full: the first
    // archive (about 28 KB) cannot be written.
    ProcessLaunch full = launch({"backup", (base / "full").string()}, base);
    full.file_size_limit = 20000;
    done = run_process(full);
    EXPECT_EQ(done.exit_status, 1);
    EXPECT_NE(done.err.find("File too large"), std::string::npos) << done.err;
    EXPECT_EQ(manifest_of(base / "full").at("edits").size(), 0u);
    EXPECT_TRUE(archive_names(base / "full").empty());
    EXPECT_FALSE(has_temporary_file(base / "full"));
}

// The archives and the manifest, of a backup and of an export, get the mode
// the umask gives any new file (the program inherits this process's umask).
TEST_F(BackupTest, ArchivesAndTheManifestHaveTheModeTheUmaskGives) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const TempFolder folder;
        const mode_t kept = ::umask(mask);
        const ProcessEnd backup = run({"backup", (folder / "backup").string(), "--quiet"}, folder);
        const ProcessEnd exported = run({"export", "300003", "-o", "edit.zip"}, folder);
        ::umask(kept);
        ASSERT_EQ(backup.exit_status, 0) << backup.err;
        ASSERT_EQ(exported.exit_status, 0) << exported.err;
        std::vector<fs::path> made = {folder / "edit.zip", folder / "backup" / "manifest.json"};
        for (const std::string& name : archive_names(folder / "backup")) made.push_back(folder / "backup" / name);
        EXPECT_EQ(made.size(), edit_count + 2);
        for (const fs::path& file : made) {
            struct stat status {};
            ASSERT_EQ(::stat(file.c_str(), &status), 0) << file;
            EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << file;
        }
    }
}

// check reads the folder only (no sign-in, no request): a clean backup gets
// its one-line summary and exit 0; problems one line each on the standard
// output, a count on the standard error stream and exit 1; --json one object.
TEST_F(BackupTest, ACheckSaysCleanOrTellsEachProblemOnALineAndInJson) {
    const TempFolder folder;
    fs::copy(one_go(), folder, fs::copy_options::recursive);
    demo().clear_requests();  // of the backup made on the first call
    ProcessEnd done = run_process(program({"check", folder.string()}, folder));
    EXPECT_EQ(done.exit_status, 0) << done.err;
    EXPECT_TRUE(std::regex_match(
        done.out,
        std::regex(R"(Checked 25 archives \([0-9.]+ [KM]iB\): each as the manifest records it, no other files\.\n)")))
        << done.out;
    EXPECT_EQ(done.err, "");

    const std::string damaged = "Generated Song 3 - Edit 2.zip";
    {
        std::fstream file(folder / damaged, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(2000);
        file.put('\x7f');
    }
    std::ofstream(folder / "notes.txt") << "mine\n";
    done = run_process(program({"check", folder.string()}, folder));
    EXPECT_EQ(done.exit_status, 1);
    const std::string first_line = damaged + ": SHA-256 " + backup::sha256_of_file(folder / damaged).sha256 +
                                   ", the manifest records " +
                                   manifest_of(folder).at("edits").at(11).at("sha256").get<std::string>() + "\n";
    EXPECT_EQ(done.out, first_line + "notes.txt: not in the manifest\n");
    EXPECT_EQ(done.err, "qel-edits: " + folder.string() + ": 2 problems found in 25 archives\n");

    done = run_process(program({"check", "--json", folder.string()}, folder));
    EXPECT_EQ(done.exit_status, 1);
    const ordered_json report = ordered_json::parse(done.out);
    EXPECT_EQ(report.at("archives"), 25);
    ASSERT_EQ(report.at("problems").size(), 2u) << done.out;
    EXPECT_EQ(report.at("problems").at(0).at("file"), damaged);
    EXPECT_EQ(report.at("problems").at(1), ordered_json({{"file", "notes.txt"}, {"problem", "not in the manifest"}}));
    EXPECT_TRUE(demo().requests().empty());
}

// The steps an import into a backed-up edit replaces are saved in the
// backup's history and listed as the edit's newest older version: the check
// knows them, and the next backup keeps them beside the archive it replaces.
TEST_F(BackupTest, StepsAnImportReplacesAreListedInTheBackupsHistory) {
    const TempFolder folder;
    fs::copy(one_go(), folder, fs::copy_options::recursive);
    const ordered_json kept = *demo().stored_chart_data(300001);
    ProcessEnd done = run(
        {"import", "300001", QEL_FIXTURE_DIR "/two-charts.sm", "--chart", "2", "--backup", folder.string()}, folder);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    EXPECT_EQ(done.err.find("warning"), std::string::npos) << done.err;
    const ordered_json listed = manifest_of(folder).at("edits").at(0);
    ASSERT_EQ(listed.at("history").size(), 1u) << listed.dump();
    EXPECT_EQ(listed.at("history")[0].at("chart_data_sha256"), backup::sha256_hex(kept.dump()));
    EXPECT_EQ(run_process(program({"check", folder.string()}, folder)).exit_status, 0);

    // The copy's archives have other modification times: the backup writes
    // them all again, keeping in the history only what would be lost, each
    // archive's bytes once (the import's copy may be the very bytes of the
    // archive the backup replaces, made in the same second).
    const std::string replaced = listed.at("sha256").get<std::string>();
    done = run({"backup", folder.string(), "--quiet"}, folder);
    demo().set_chart_data(300001, kept);
    EXPECT_EQ(done.exit_status, 0) << done.err;
    const ordered_json after = manifest_of(folder);  // kept: the loop reads inside it
    std::set<std::string> kept_bytes;
    for (const ordered_json& version : after.at("edits").at(0).at("history"))
        EXPECT_TRUE(kept_bytes.insert(version.at("sha256").get<std::string>()).second) << version.dump();
    EXPECT_EQ(kept_bytes.count(replaced), 1u) << after.at("edits").at(0).dump();
    EXPECT_EQ(after.at("edits").at(1).count("history"), 0u) << "only rewritten";
    done = run_process(program({"check", folder.string()}, folder));
    EXPECT_EQ(done.exit_status, 0) << done.out << done.err;
}

}  // namespace
}  // namespace qel::edits::test
