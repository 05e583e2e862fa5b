// The check of a backup folder against its manifest: a backup made in this
// process from the demo service checks clean, and each kind of damage done to
// a copy of it is found, one problem for each, on the file it concerns.
#include "DemoClient.h"
#include "archive/ZipReader.h"
#include "backup/BackupCheck.h"
#include "backup/BackupRun.h"
#include "backup/FolderLock.h"
#include "backup/Manifest.h"
#include "backup/Sha256.h"

#include "TempFolder.h"
#include "demo/DemoService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using Problems = std::vector<std::pair<std::string, std::string>>;  // file, a part of the text

const std::string first_archive = "Generated Song 1 - Edit 1.zip";
const std::string second_archive = "Generated Song 1 - Edit 2.zip";
constexpr std::size_t edit_count = 10;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ordered_json manifest_of(const fs::path& folder) { return ordered_json::parse(file_bytes(folder / "manifest.json")); }

void write_manifest(const fs::path& folder, const ordered_json& manifest) {
    write_bytes(folder / "manifest.json", manifest.dump(1));
}

ordered_json& entry_of(ordered_json& manifest, const std::string& file) {
    for (ordered_json& entry : manifest.at("edits"))
        if (entry.at("file") == file) return entry;
    throw std::runtime_error("the manifest does not list " + file);
}

void flip_byte(const fs::path& path, std::size_t at) {
    std::string bytes = file_bytes(path);
    bytes.at(at) = static_cast<char>(~bytes.at(at));
    write_bytes(path, bytes);
}

// The manifest made to record the archive as it now is: only what lies
// beneath its size and SHA-256 can then tell.
void record_as_it_is(const fs::path& folder, const std::string& file) {
    ordered_json manifest = manifest_of(folder);
    const FileDigest digest = sha256_of_file(folder / file);
    entry_of(manifest, file)["size"] = digest.size;
    entry_of(manifest, file)["sha256"] = digest.sha256;
    write_manifest(folder, manifest);
}

// Where an entry's bytes start in an archive of ours (no extra fields).
std::size_t entry_data_offset(const fs::path& path, const std::string& name) {
    const archive::ZipReader zip(path);
    for (const archive::ZipReaderEntry& entry : zip.entries())
        if (entry.name == name) return static_cast<std::size_t>(entry.header_offset) + 30 + name.size();
    throw std::runtime_error("no entry " + name);
}

Problems problems_of(const CheckReport& report) {
    Problems found;
    for (const CheckProblem& problem : report.problems) found.emplace_back(problem.file, problem.text);
    return found;
}

void expect_problems(const CheckReport& report, const Problems& expected) {
    const Problems found = problems_of(report);
    ASSERT_EQ(found.size(), expected.size()) << testing::PrintToString(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].first, expected[i].first);
        EXPECT_NE(found[i].second.find(expected[i].second), std::string::npos)
            << '"' << found[i].second << "\" lacks \"" << expected[i].second << '"';
    }
}

class NoObserver final : public BackupObserver {
public:
    void warning(const std::string&) override {}
    void planned(const std::string&) override {}
    void edit_started(std::size_t, std::size_t, const std::string&) override {}
    void receiving(std::uint64_t, std::uint64_t) override {}
    void retrying(const std::string&, std::chrono::milliseconds) override {}
    void edit_done(std::size_t, const std::string&, Outcome, const std::string&) override {}
};

class BackupCheckTest : public ::testing::Test {
protected:
    // One backup for the suite, its first edit's chart data given with a row
    // whose notes are not in column order (as a service may keep them; SM
    // text keeps rows, not that order), its second's in column order.
    static void SetUpTestSuite() {
        demo::DemoOptions options;
        options.seed_edits = edit_count;
        demo_ = std::make_unique<demo::DemoService>(options);
        demo_->set_chart_data(300001, ordered_json::parse(R"({"noteData":[{"version":1},
            {"beat":[1,1],"track":3},{"beat":[0,1],"track":0,"len":[1,2]},{"beat":[1,1],"track":1,"mine":true}],
            "tracks":4})"));
        demo_->set_chart_data(300002, ordered_json::parse(R"({"noteData":[{"version":1},
            {"beat":[1,1],"track":0},{"beat":[0,1],"track":2},{"beat":[1,2],"track":1,"len":[3,1]}],"tracks":4})"));
        backup_ = std::make_unique<TempFolder>();
        ASSERT_EQ(back_up(*backup_).saved, edit_count);
    }
    static void TearDownTestSuite() {
        backup_.reset();
        demo_.reset();
    }

    static BackupSummary back_up(const fs::path& folder) {
        const test_support::DemoClient signed_in(*demo_);
        prepare_backup_folder(folder);
        BackupSettings settings;
        settings.folder = folder;
        NoObserver quiet;
        return run_backup(*signed_in.service, signed_in.credentials, settings, quiet);
    }

    static demo::DemoService& demo() { return *demo_; }

    // A copy of the suite's backup, to damage.
    static void copy_backup(const fs::path& folder) {
        fs::copy(*backup_, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

private:
    static inline std::unique_ptr<demo::DemoService> demo_;
    static inline std::unique_ptr<TempFolder> backup_;
};

TEST_F(BackupCheckTest, AnUntouchedBackupChecksCleanEveryArchiveRead) {
    const TempFolder folder;
    copy_backup(folder);
    const CheckReport report = check_backup(folder);
    expect_problems(report, {});
    EXPECT_EQ(report.archives, edit_count);
    std::uintmax_t bytes = 0;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().extension() == ".zip") bytes += item.file_size();
    EXPECT_EQ(report.bytes, bytes);
    // The row given out of column order: the service's hash is not the
    // archive's, and the archive's is the one that holds.
    const ordered_json manifest = manifest_of(folder);
    const ordered_json& first = manifest.at("edits").at(0);
    EXPECT_NE(first.at("chart_data_sha256"), first.at("archive_chart_data_sha256"));
}

TEST_F(BackupCheckTest, EachDamageIsOneProblemOnTheFileItConcerns) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> damage;
        Problems expected;
    };
    const Case cases[] = {
        {"a byte flipped",
         [](const fs::path& folder) { flip_byte(folder / second_archive, 4000); },
         {{second_archive, "SHA-256 "}}},
        {"an archive cut short",
         [](const fs::path& folder) {
             fs::resize_file(folder / second_archive, fs::file_size(folder / second_archive) - 1);
         },
         {{second_archive, "bytes, the manifest records"}}},
        {"an archive missing",
         [](const fs::path& folder) { fs::remove(folder / first_archive); },
         {{first_archive, "missing"}}},
        {"a folder at an archive's name",
         [](const fs::path& folder) {
             fs::remove(folder / first_archive);
             fs::create_directory(folder / first_archive);
         },
         {{first_archive, "not a regular file"}}},
        {"files the manifest does not know",
         [](const fs::path& folder) {
             fs::copy_file(folder / first_archive, folder / "Copy.zip");
             write_bytes(folder / ".qel-edits-a1b2c3.part", "");
         },
         {{".qel-edits-a1b2c3.part", "temporary file"}, {"Copy.zip", "not in the manifest"}}},
        {"the manifest cut short",
         [](const fs::path& folder) {
             const std::string text = file_bytes(folder / "manifest.json");
             write_bytes(folder / "manifest.json", text.substr(0, text.size() / 2));
         },
         {{"manifest.json", "cannot be read as a manifest"}}},
        {"no manifest",
         [](const fs::path& folder) { fs::remove(folder / "manifest.json"); },
         {{"manifest.json", "missing"}}},
        {"a byte of the music flipped, the manifest made to agree",
         [](const fs::path& folder) {
             flip_byte(folder / second_archive, entry_data_offset(folder / second_archive, "song.mp3") + 100);
             record_as_it_is(folder, second_archive);
         },
         {{second_archive, "entry song.mp3 is damaged (its CRC-32 does not match)"}}},
        {"the chart in song.sm not the one recorded",
         [](const fs::path& folder) {
             ordered_json manifest = manifest_of(folder);
             entry_of(manifest, second_archive)["archive_chart_data_sha256"] =
                 entry_of(manifest, first_archive).at("archive_chart_data_sha256");
             write_manifest(folder, manifest);
         },
         {{second_archive, "the chart in song.sm gives chart data of SHA-256"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        copy_backup(folder);
        c.damage(folder);
        expect_problems(check_backup(folder), c.expected);
    }
}

// A manifest written before the archive's own chart hash was recorded is
// checked against the service's: it holds for charts whose rows come in
// column order (the second edit's), and the others are told as such (the
// first edit's; the generated ones vary).
TEST_F(BackupCheckTest, AnOlderManifestIsCheckedAgainstTheServicesChartHash) {
    const TempFolder folder;
    copy_backup(folder);
    ordered_json manifest = manifest_of(folder);
    Problems expected;
    for (ordered_json& entry : manifest.at("edits")) {
        if (entry.at("chart_data_sha256") != entry.at("archive_chart_data_sha256"))
            expected.emplace_back(entry.at("file"), "a manifest of an older version");
        entry.erase("archive_chart_data_sha256");
    }
    write_manifest(folder, manifest);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front().first, first_archive);
    EXPECT_NE(expected.size() > 1 ? expected[1].first : "", second_archive);
    const CheckReport report = check_backup(folder);
    expect_problems(report, expected);
    EXPECT_EQ(report.archives, edit_count);
}

// The older versions a rerun keeps in the history folder are checked as the
// current archives are; a file there that the manifest does not know is told.
// A folder a backup holds is not checked.
TEST_F(BackupCheckTest, OlderVersionsInTheHistoryAreCheckedToo) {
    const TempFolder folder;
    ASSERT_EQ(back_up(folder).saved, edit_count);
    const ordered_json before = manifest_of(folder).at("edits").at(2);
    demo().set_chart_data(300003,
                          ordered_json::parse(R"({"noteData":[{"version":1},{"beat":[2,1],"track":2}],"tracks":4})"));
    ASSERT_EQ(back_up(folder).saved, 1u);
    const ordered_json manifest = manifest_of(folder);
    const ordered_json& third = manifest.at("edits").at(2);
    ASSERT_EQ(third.at("history").size(), 1u) << third.dump();
    const std::string older = third.at("history").at(0).at("file");
    EXPECT_EQ(older.rfind("history/", 0), 0u) << older;
    EXPECT_EQ(third.at("history").at(0).at("archive_chart_data_sha256"), before.at("archive_chart_data_sha256"));
    CheckReport report = check_backup(folder);
    expect_problems(report, {});
    EXPECT_EQ(report.archives, edit_count + 1);

    {
        const FolderLock backup_under_way(folder);
        expect_problems(check_backup(folder), {{"", "another backup into " + folder.string() + " is under way"}});
    }
    flip_byte(folder / older, 3000);
    write_bytes(folder / "history" / "stray.zip", "");
    expect_problems(check_backup(folder), {{older, "SHA-256 "}, {"history/stray.zip", "not in the manifest"}});
}

}  // namespace
}  // namespace qel::backup
