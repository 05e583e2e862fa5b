// Every real .sm file of the corpus: its charts convert to chart data holding
// exactly the notes the grouping pass keeps, and chart data -> SM text -> chart
// data gives the same notes back.

#include "convert/SmToQel.h"

#include "simfile/NoteDataReader.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include "TestNotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qel::convert {
namespace {

namespace fs = std::filesystem;

// Matches the extension exactly, so a name ending in .SM is passed over, and subdirectories are
// not searched.
std::vector<fs::path> corpus_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QEL_CORPUS_DIR)) {
        if (entry.path().extension() == ".sm") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes every run visit the files in the
    // same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps line endings as they are on disk, so the reader gets the real bytes of the
// file.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// The notes the import keeps of a chart, as the grouping pass gives them.
std::vector<chart::ChartNote> kept_notes(const simfile::SmChart& chart) {
    const simfile::NoteGroups groups = simfile::group_notes(simfile::read_note_data(chart).notes, sm_to_qel_grouping());
    std::vector<chart::ChartNote> notes;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        for (const chart::ChartNote& note : groups.group(index)) {
            // Chart data writes a hold as one entry with a length, so a tail must not count as a
            // note of its own here.
            if (note.kind != chart::NoteKind::Tail) {
                notes.push_back(note);
            }
        }
    }
    // Group by group the notes are not in one overall order, and check_chart compares vectors
    // element by element.
    test::sort_notes(notes);
    return notes;
}

// Chart data -> SM chart -> SM text -> SM chart -> chart data.
ordered_json through_sm_text(const ordered_json& chart_data, std::vector<std::string>& warnings) {
    const auto collect = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    simfile::SmSimfile simfile;
    // The meter 10 and the type "single" are only fillers: check_chart compares tracks and notes,
    // not these fields.
    simfile.charts.push_back(test::qel_text_to_sm(chart_data.dump(), 10, "single", collect));
    const simfile::SmSimfile read_back = simfile::read_simfile(simfile::write_simfile(simfile), "exported.sm");
    // Guards the front() call below, which is undefined on an empty vector. It throws because a
    // gtest ASSERT cannot be used in a function that returns a value.
    if (read_back.charts.size() != 1) {
        throw std::runtime_error("the exported simfile does not hold exactly one chart");
    }
    return ordered_json::parse(convert_sm_to_qel_text(read_back.charts.front()));
}

void check_chart(const simfile::SmChart& chart) {
    const ordered_json chart_data = ordered_json::parse(convert_sm_to_qel_text(chart));
    EXPECT_EQ(chart_data["tracks"], simfile::read_note_data(chart).columns);
    const std::vector<chart::ChartNote> notes = test::absolute_notes(chart_data);
    EXPECT_EQ(notes, kept_notes(chart));

    std::vector<std::string> warnings;
    // The trip starts from the converted chart data, not from the SM chart, so notes dropped by
    // the grouping are not expected back.
    const ordered_json round_trip = through_sm_text(chart_data, warnings);
    EXPECT_EQ(round_trip["tracks"], chart_data["tracks"]);
    EXPECT_EQ(test::absolute_notes(round_trip), notes);
    // The streamed message is evaluated only when the check fails, so front() is called only on a
    // list that has an element.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

bool has_no_valid_chart(const fs::path& path) { return path.filename().string().starts_with("29-"); }

TEST(Corpus, EveryChartConvertsAndRoundTripsThroughSmText) {
    const std::vector<fs::path> files = corpus_files();
    ASSERT_FALSE(files.empty()) << "no .sm files in " << QEL_CORPUS_DIR;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        if (has_no_valid_chart(path)) {
            continue;  // see the next test
        }
        const simfile::SmSimfile simfile = simfile::read_simfile(read_bytes(path), path.filename().string());
        // A fatal failure here ends the whole test, so the remaining files are not checked.
        ASSERT_FALSE(simfile.charts.empty());
        for (std::size_t index = 0; index < simfile.charts.size(); ++index) {
            SCOPED_TRACE("chart " + std::to_string(index + 1));
            check_chart(simfile.charts[index]);
        }
    }
}

// Either outcome passes: a simfile without charts, or a SimfileError. An exception of another type
// fails the test.
TEST(Corpus, FileWithoutAValidChartGivesNoChart) {
    const std::vector<fs::path> files = corpus_files();
    const auto path = std::find_if(files.begin(), files.end(), has_no_valid_chart);
    // Must stay fatal, because path is dereferenced below and end() may not be.
    ASSERT_NE(path, files.end());
    try {
        EXPECT_TRUE(simfile::read_simfile(read_bytes(*path), path->filename().string()).charts.empty());
    } catch (const simfile::SimfileError& e) {
        SUCCEED() << e.what();
    }
}

}  // namespace
}  // namespace qel::convert
