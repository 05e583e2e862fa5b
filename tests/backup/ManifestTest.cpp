// The manifest of a backup folder, written and read back.
#include "backup/Manifest.h"
#include "files/TemporaryFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qel::backup {
namespace {

namespace fs = std::filesystem;

class ManifestTest : public ::testing::Test {
protected:
    void write(const std::string& text) { std::ofstream(folder / Manifest::file_name) << text; }

    test_support::TempFolder folder;
};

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
    write(ordered_json{{"edits", {entry(1, "a.zip").to_json(), bad_sha, bad_time}}}.dump());
    problem.clear();
    const Manifest read = Manifest::load(folder, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.file_names(), (std::map<std::string, std::string>{{"1", "a.zip"}}));
}

}  // namespace
}  // namespace qel::backup
