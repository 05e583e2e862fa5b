// The manifest of a backup folder, written and read back: its older
// versions, one written before they were kept, what cannot be read, a save
// that fails.
#include "backup/Manifest.h"
#include "files/TemporaryFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;

class ManifestTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a load reads it; writing again replaces the earlier text.
    void write(const std::string& text) { std::ofstream(folder / Manifest::file_name) << text; }

    test_support::TempFolder folder;
};

// Only the id and the file name vary. The three digests use different letters, so a mix-up between
// their fields would show when entries are compared.
ManifestEntry entry(ordered_json id, std::string file) {
    ManifestEntry made;
    made.id = std::move(id);
    made.display_id = "D-1";
    made.song_title = "Ocean \u6d77";
    made.edit_name = 42;
    made.file = std::move(file);
    made.size = 123456;
    made.sha256 = std::string(64, 'a');
    made.chart_data_sha256 = std::string(64, 'b');
    made.song_sha256 = std::string(64, 'c');
    made.meter = 9;
    made.style = "single";
    made.saved = 1781234567;
    return made;
}

TEST_F(ManifestTest, EntriesComeBackAsWrittenInTheirOrder) {
    Manifest manifest;
    manifest.put(entry(300002, "b.zip"));
    manifest.put(entry("text-id", "a.zip"));
    manifest.put(entry(300002, "c.zip"));  // replaces the first, in its place
    manifest.save(folder);
    for (const auto& file : fs::directory_iterator(folder))
        EXPECT_FALSE(files::is_temporary_file_name(file.path().filename().string()));

    std::string problem;
    const Manifest read = Manifest::load(folder, problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.file_names(), (std::map<std::string, std::string>{{"300002", "c.zip"}, {"text-id", "a.zip"}}));
    const ManifestEntry* back = read.find("300002");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->to_json(), entry(300002, "c.zip").to_json());
    EXPECT_EQ(back->to_json()["saved"], "2026-06-12T03:22:47Z");
}

// The older versions come back as written, a hand-made one without a chart
// data hash; a manifest written before versions were kept (no "history")
// reads as it did, and is written back the same.
TEST_F(ManifestTest, OlderVersionsComeBackAndAManifestWrittenBeforeThemStillReads) {
    ManifestEntry made = entry(300002, "b.zip");
    made.history.push_back({"history/b 2026-06-01T00-00-00Z.zip", 99, std::string(64, 'd'), std::string(64, 'e'),
                            1780272000, std::string(64, '9')});
    made.history.push_back(
        {"history/b 2026-06-02T00-00-00Z.zip", 98, std::string(64, 'f'), std::nullopt, 1780358400, ""});
    Manifest manifest;
    manifest.put(made);
    manifest.save(folder);
    std::string problem;
    const Manifest read = Manifest::load(folder, problem);
    ASSERT_NE(read.find("300002"), nullptr);
    EXPECT_EQ(read.find("300002")->to_json(), made.to_json());
    EXPECT_TRUE(read.find("300002")->to_json()["history"][1]["chart_data_sha256"].is_null());

    const std::string older =
        "{\"edits\": [\n"
        "  {\"id\":300002,\"display_id\":\"D-1\",\"song_title\":\"Ocean\",\"edit_name\":\"Expert\","
        "\"file\":\"Ocean - Expert.zip\",\"size\":123456,\"sha256\":\"" +
        std::string(64, 'a') + "\",\"chart_data_sha256\":\"" + std::string(64, 'b') + "\",\"song_sha256\":\"" +
        std::string(64, 'c') + "\",\"meter\":9,\"style\":\"single\",\"saved\":\"2026-06-12T03:22:47Z\"}\n]}\n";
    write(older);
    const Manifest old_read = Manifest::load(folder, problem);
    EXPECT_EQ(problem, "");
    ASSERT_NE(old_read.find("300002"), nullptr);
    EXPECT_TRUE(old_read.find("300002")->history.empty());
    EXPECT_EQ(old_read.find("300002")->sha256, std::string(64, 'a'));
    old_read.save(folder);
    std::ifstream in(folder / Manifest::file_name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), older);
}

TEST_F(ManifestTest, WhatCannotBeReadIsLeftOutAndSaidSo) {
    std::string problem;
    EXPECT_EQ(Manifest::load(folder, problem).size(), 0u);  // none yet: nothing to say
    EXPECT_EQ(problem, "");

    write("{\"edits\": [");
    EXPECT_EQ(Manifest::load(folder, problem).size(), 0u);
    EXPECT_NE(problem.find("manifest.json"), std::string::npos) << problem;

    ordered_json bad_sha = entry(2, "b.zip").to_json();
    bad_sha["sha256"] = "short";
    ordered_json bad_time = entry(3, "c.zip").to_json();
    bad_time["saved"] = "yesterday";
    ordered_json bad_history = entry(4, "d.zip").to_json();
    bad_history["history"] = {{{"file", "history/d.zip"}, {"size", -1}}};
    write(ordered_json{{"edits", {entry(1, "a.zip").to_json(), bad_sha, bad_time, bad_history}}}.dump());
    problem.clear();
    const Manifest read = Manifest::load(folder, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.file_names(), (std::map<std::string, std::string>{{"1", "a.zip"}}));
}

// A manifest that is there but cannot be read is an error, not an empty
// manifest; a save that fails names the manifest, not the temporary file
// it was written to.
TEST_F(ManifestTest, AManifestThatCannotBeReadOrWrittenIsNamed) {
    fs::create_directories(folder / Manifest::file_name / "inside");
    std::string problem;
    try {
        Manifest::load(folder, problem);
        ADD_FAILURE() << "a folder read as a manifest";
    } catch (const ManifestError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot read " + (folder / Manifest::file_name).string() + ": it is a folder");
    }
    Manifest manifest;
    manifest.put(entry(1, "a.zip"));
    try {
        manifest.save(folder);
        ADD_FAILURE() << "saved over a folder";
    } catch (const fs::filesystem_error& failure) {
        EXPECT_EQ(failure.path1(), folder / Manifest::file_name);
    }
    for (const auto& file : fs::directory_iterator(folder))
        EXPECT_FALSE(files::is_temporary_file_name(file.path().filename().string()));
}

}  // namespace
}  // namespace qel::backup
