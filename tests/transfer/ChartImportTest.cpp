// The file side of the import: which chart of which file becomes chart data,
// and how a file that gives none fails.
#include "transfer/ChartImport.h"

#include "archive/ZipWriter.h"
#include "files/FileError.h"
#include "files/FileReading.h"
#include "simfile/SimfileError.h"

#include "CorpusFiles.h"
#include "TempFolder.h"
#include "ThrownError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include <sys/resource.h>

namespace qel::transfer {
namespace {

namespace fs = std::filesystem;

// Checks how a simfile, an archive or chart data text becomes the compact JSON that an import
// sends, mostly by comparing exact text. Inputs come from the fixture folder, from files written
// to a temporary folder, or from an optional corpus whose test is skipped when absent. Two helpers
// serve the failure and exact-text cases: one turns an unexpected warning into a test failure, the
// other turns the expected exception into its message. The last test starts child processes with a
// capped address space, so that running out of memory can be provoked without harming the test
// process.
const fs::path fixtures(QEL_FIXTURE_DIR);

std::string import_quietly(const fs::path& path) {
    return chart_data_from_simfile(path, [](const std::string& w) { ADD_FAILURE() << "warning: " << w; });
}

// The message of the import's error for `path`.
// The message of the import's failure: a files::FileError when the file
// cannot be read, a simfile::SimfileError for what it holds.
std::string import_error(const fs::path& path) {
    // The two error types are caught separately and other exceptions are let through, so an import
    // that fails with a different type fails the test instead of passing on its message.
    try {
        import_quietly(path);
    } catch (const files::FileError& e) {
        return e.what();
    } catch (const simfile::SimfileError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error for " << path;
    return "";
}

class ChartImport : public test_support::TempFolderTest {
protected:
    fs::path write(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }
};

TEST_F(ChartImport, FailsNamingTheFileAndLineWithoutFallingBackToAnotherChart) {
    // The PNG bytes need the explicit length 17 (8 of signature, 4 of chunk length, 4 of IHDR,
    // then '#'), because a plain literal would end at its first zero byte and lose the '#'. The
    // empty path leaves nothing before the colon in its message.
    const std::pair<fs::path, std::string> cases[] = {
        {fixtures / "first-chart-unreadable.sm",
         "first-chart-unreadable.sm:4: chart 1 cannot be read: its #NOTES "
         "has 2 fields"},
        {write("header-only.sm", "#TITLE:x;\n#BPMS:0=120;\n"), "header-only.sm: has no chart"},
        {write("image.sm", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR#", 17)), "image.sm: is not an SM or SSC simfile"},
        {write("empty.ssc", ""), "empty.ssc: the file is empty"},
        {dir / "missing.sm", "missing.sm: cannot open the file"},
        {"", ": cannot open the file"},
    };
    for (const auto& [path, message] : cases) EXPECT_THAT(import_error(path), ::testing::HasSubstr(message)) << path;
}

TEST_F(ChartImport, ARealFileWhoseFirstChartCannotBeReadFailsNamingItsLine) {
    const auto file = corpus_file("29-semicolon-in-description-no-chart.sm");
    if (!file) GTEST_SKIP() << "no .sm corpus in this build (QEL_CORPUS_DIR)";
    EXPECT_THAT(import_error(*file),
                ::testing::HasSubstr("29-semicolon-in-description-no-chart.sm:37: chart 1 cannot be read"));
}

TEST_F(ChartImport, ShiftJisCharacterEndingInBackslashKeepsTheFirstChart) {
    // The description is "\x83\x5C" (a katakana whose second byte is '\'),
    // right before its ':'. The second chart is "1111".
    const std::string expected =
        R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[1,1],"track":1},{"beat":[1,1],"track":2},)"
        R"({"beat":[1,1],"track":3}],"tracks":4})";
    // Each beat is the distance from the note before, so [0,1] and three times [1,1] put the notes
    // on beats 0, 1, 2 and 3, one per track. Had the second chart been taken, its row 1111 would
    // put all four on the same beat.
    EXPECT_EQ(import_quietly(fixtures / "shift-jis-trail-backslash.sm"), expected);
}

TEST_F(ChartImport, SscChartGivesTheSameChartDataAsTheSameNotesInAnSmFile) {
    std::vector<std::string> warnings;
    const auto keep = [&](const std::string& w) { warnings.push_back(w); };
    const std::string from_ssc = chart_data_from_simfile(fixtures / "two-charts.ssc", keep);
    // Both calls add to the same warnings list, which is why the roll is expected there twice.
    EXPECT_EQ(from_ssc, chart_data_from_simfile(fixtures / "two-charts.sm", keep));
    const std::string roll = "1 roll is left out: the service's chart data has no rolls";
    EXPECT_EQ(warnings, (std::vector<std::string>{roll, roll})) << "the first chart's roll, named for both";
    // The notes of the first chart, not only the header.
    EXPECT_GT(nlohmann::json::parse(from_ssc).at("noteData").size(), 5u);
}

// An archive as the export writes it gives the chart of its song.sm, with
// what the summary of an import shows.
TEST_F(ChartImport, AnArchiveGivesTheChartOfItsSongSm) {
    const fs::path archive_path = dir / "edit.zip";
    {
        archive::ZipWriter zip(archive_path);
        zip.add_entry("song.sm", files::read_file_bytes(fixtures / "two-charts.sm"));
        zip.add_entry("song.mp3", "music");
        // The archive is closed before the reads below, which open it again by its path.
        zip.close();
    }
    // Charts are counted from 1. Comparing with the plain simfile shows that the archive changes
    // nothing; the fixed values after the loop catch a mistake that both readings would share.
    for (int chart : {1, 2}) {
        SCOPED_TRACE(chart);
        const ChartToImport plain = read_chart_to_import(fixtures / "two-charts.sm", chart, {});
        const ChartToImport from_archive = read_chart_to_import(archive_path, chart, {});
        EXPECT_EQ(from_archive.chart_data, plain.chart_data);
        EXPECT_EQ(from_archive.notes, plain.notes);
        EXPECT_EQ(from_archive.left_out.rolls, plain.left_out.rolls);
    }
    const ChartToImport second = read_chart_to_import(archive_path, 2, {});
    EXPECT_EQ(second.steps_type, "dance-single");
    EXPECT_EQ(second.difficulty, "Hard");
    EXPECT_EQ(second.meter, "9");
    EXPECT_EQ(second.columns, 4);
    EXPECT_EQ(second.notes, 4);
    EXPECT_TRUE(second.left_out.none());
    EXPECT_EQ(read_chart_to_import(fixtures / "two-charts.sm", 1, {}).left_out.rolls, 1);

    // The temporary stream is destroyed at the end of this statement, so the bytes are on disk
    // before the next line reads them. They begin with the ZIP signature and then break off, and
    // the failure must come as a ZipError.
    std::ofstream(dir / "broken.zip", std::ios::binary) << std::string("PK\x03\x04", 4) << "cut";
    EXPECT_THAT(test_support::message_of<archive::ZipError>([&] { read_chart_to_import(dir / "broken.zip", 1, {}); }),
                ::testing::HasSubstr("broken.zip"));
}

// Chart data text, however spaced and ordered, is written again in the
// import's form: the chart data of a simfile's chart comes back byte for
// byte, pretty-printed or not. What it cannot be read for names the file.
TEST_F(ChartImport, ChartDataTextIsWrittenAgainAsTheImportWritesIt) {
    const ChartToImport from_simfile = read_chart_to_import(fixtures / "two-charts.sm", 1, {});
    // An ordered_json keeps the members in their order, so this text differs from the original in
    // white space alone; the assertion below makes sure that it does differ.
    const std::string pretty = nlohmann::ordered_json::parse(from_simfile.chart_data).dump(2);
    ASSERT_NE(pretty, from_simfile.chart_data);
    for (const std::string& text : {from_simfile.chart_data, pretty}) {
        const ChartToImport chart = chart_data_to_import(text, "chart.json");
        EXPECT_EQ(chart.chart_data, from_simfile.chart_data);
        EXPECT_EQ(chart.notes, from_simfile.notes);
        EXPECT_EQ(chart.columns, 4);
        EXPECT_FALSE(chart.empty);
        EXPECT_TRUE(chart.left_out.none()) << "chart data holds no rolls";
    }
    // The version record is no note, so chart data that holds nothing else counts as empty.
    EXPECT_TRUE(chart_data_to_import(R"({"noteData":[{"version":1}],"tracks":8})", "empty.json").empty);
    // Three ways to fail: valid JSON with a member of the wrong type, JSON that is cut off, and
    // text that is not JSON at all.
    for (const char* unreadable : {R"({"noteData":[{"version":1}],"tracks":"four"})", "[1, 2", "#TITLE:x;"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_THAT(test_support::message_of<std::runtime_error>([&] { chart_data_to_import(unreadable, "bad.json"); }),
                    ::testing::StartsWith("bad.json: "));
    }
}

TEST(StyleColumns, KnowsTheStylesOfTheGameAndStepsTypes) {
    // Upper and lower case are mixed on purpose, and an unknown name gives no value rather than a
    // default width.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"single", 4},
        {"Double", 8},
        {"SOLO", 6},
        {"couple", 8},
        {"threepanel", 3},
        {"pump-single", 5},
        {"unknown", std::nullopt},
    };
    for (const auto& [style, columns] : cases) EXPECT_EQ(style_columns(style), columns) << style;
}

TEST_F(ChartImport, NotesBeyondTheColumnsAreReportedOnce) {
    std::vector<std::string> warnings;
    const std::string chart_data =
        chart_data_from_simfile(fixtures / "wide-rows.sm", [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(chart_data,
              R"({"noteData":[{"version":1},{"beat":[0,1],"track":0},{"beat":[2,1],"track":1}],"tracks":4})");
    ASSERT_EQ(warnings.size(), 1u);
    // One warning stands for all three notes: it carries their count and the line of the first,
    // here 10.
    EXPECT_EQ(warnings[0], (fixtures / "wide-rows.sm").string() +
                               ":10: 3 notes lie beyond the 4 columns of the steps type \"dance-single\" and are "
                               "left out (the first on this line)");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QEL_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// This test sits in an #if of its own because a compiler without __has_feature cannot parse the
// call, even behind a defined() check in the same condition.
#define QEL_UNDER_SANITIZER 1
#endif
#endif

#ifndef QEL_UNDER_SANITIZER
// Address space beyond what the process maps now, in bytes.
void limit_address_space_to(std::size_t extra) {
    // The first field of statm is the total mapped size in pages, hence the multiplication by the
    // page size below.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra;
    // Sets the hard limit along with the soft one, which an unprivileged process cannot raise
    // again, so this belongs in a child process that is about to end.
    const rlimit value{limit, limit};
    setrlimit(RLIMIT_AS, &value);
}
#endif

TEST_F(ChartImport, RunningOutOfMemoryIsAClearError) {
#ifdef QEL_UNDER_SANITIZER
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The rows are repeated up to 24 MiB, so 8 MiB of extra space cannot hold the file, while 40
    // MiB can hold it but not the chart read from it as well.
    std::string big = "#NOTES:dance-single::Easy:1::\n";
    while (big.size() < 24u << 20) big += "1000\n0100\n0010\n0001\n";
    const fs::path file = write("big.sm", big + ";\n");
    // Too little for the file itself, then enough for the file but not for
    // reading its chart.
    for (const std::size_t extra : {std::size_t{8} << 20, std::size_t{40} << 20}) {
        // The threadsafe style runs the test again in a new process up to this statement, so the
        // text built above is already mapped there when the limit is measured. Exit code 3 marks a
        // reported error; an import that succeeds reaches exit code 0 and fails the check, as does
        // an exception of another type.
        EXPECT_EXIT(
            {
                limit_address_space_to(extra);
                try {
                    chart_data_from_simfile(file, [](const std::string&) {});
                } catch (const files::FileError& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    std::exit(3);
                } catch (const simfile::SimfileError& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    std::exit(3);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), "big.sm: not enough memory to read");
    }
#endif
}

}  // namespace
}  // namespace qel::transfer
