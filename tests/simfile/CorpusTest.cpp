// Every real .sm file of the corpus: it loads, its charts read, and writing
// then reading gives back the same properties, fields and notes.
#include "TestNotes.h"

#include "convert/SmToQel.h"
#include "simfile/NoteDataReader.h"
#include "simfile/NoteDataWriter.h"
#include "simfile/NoteGroups.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace qel::simfile {
namespace {

namespace fs = std::filesystem;
using convert::sm_to_qel_grouping;
using test::note_texts;

// The build must define QEL_CORPUS_DIR as the corpus directory. It should end without a slash,
// because the manifest test takes parent_path() of it, and for "a/b/" that gives "a/b" rather than
// "a".
const fs::path corpus_dir = QEL_CORPUS_DIR;

std::vector<std::string> corpus_files() {
    std::vector<std::string> names;
    // With an error code, a directory that cannot be opened gives an empty range instead of an
    // exception, so the parameterized suite then simply has no cases.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(corpus_dir, ec)) {
        // Names are kept without their directory, since the tests join them to corpus_dir again.
        // The comparison is case-sensitive: "x.SM" is passed over.
        if (entry.path().extension() == ".sm") names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting keeps the test order the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Reduces each group to its leading note, so a hold counts once, through its head. Groups must not
// be empty, as front() needs an element.
std::vector<chart::ChartNote> first_notes(const NoteGroups& groups) {
    std::vector<chart::ChartNote> notes;
    for (std::size_t i = 0; i < groups.size(); ++i) notes.push_back(groups.group(i).front());
    return notes;
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, LoadsAndEveryChartReads) {
    const SmSimfile sm = read_simfile_file(corpus_dir / GetParam());
    // Properties alone or charts alone are enough; a file that yields neither has not really been
    // read.
    EXPECT_FALSE(sm.properties().empty() && sm.charts.empty());
    for (const SmChart& chart : sm.charts) {
        const NoteData data = read_note_data(chart);
        EXPECT_GE(data.columns, 1) << chart.description;
    }
}

// Compares what the two readings mean rather than their text, so the writer is free to lay out
// rows and blanks differently.
TEST_P(Corpus, WriteThenReadGivesSamePropertiesAndNotes) {
    const SmSimfile sm = read_simfile_file(corpus_dir / GetParam());
    const SmSimfile back = read_simfile(write_simfile(sm), "written.sm");
    EXPECT_EQ(back.properties(), sm.properties());
    // Has to stop the test on a mismatch, because the loop indexes back.charts by the size of
    // sm.charts.
    ASSERT_EQ(back.charts.size(), sm.charts.size());
    for (std::size_t i = 0; i < sm.charts.size(); ++i) {
        const SmChart& a = sm.charts[i];
        const SmChart& b = back.charts[i];
        EXPECT_EQ(b.steps_type, a.steps_type);
        EXPECT_EQ(b.description, a.description);
        // The one field that does not come back as it was: an empty difficulty reads as "Edit"
        // after writing.
        EXPECT_EQ(b.difficulty, a.difficulty.empty() ? "Edit" : a.difficulty);
        EXPECT_EQ(b.meter, a.meter);
        const NoteData read_a = read_note_data(a);
        const NoteData read_b = read_note_data(b);
        EXPECT_EQ(read_b.columns, read_a.columns) << "chart " << i;
        EXPECT_EQ(note_texts(read_b.notes), note_texts(read_a.notes)) << "chart " << i;
    }
}

TEST_P(Corpus, RebuiltNoteDataGivesSameNotesAndGroups) {
    const SmSimfile sm = read_simfile_file(corpus_dir / GetParam());
    for (std::size_t i = 0; i < sm.charts.size(); ++i) {
        const NoteData data = read_note_data(sm.charts[i]);
        // The copy keeps the steps type and the other fields, so that only the rebuilt note data
        // can change the result.
        SmChart rebuilt = sm.charts[i];
        rebuilt.note_data = build_note_data(data.notes, data.columns);
        EXPECT_EQ(note_texts(read_note_data(rebuilt).notes), note_texts(data.notes)) << "chart " << i;

        // Export path: grouped notes (heads carrying their tails) written and read again.
        const NoteGroups groups = group_notes(data.notes, sm_to_qel_grouping());
        // Tails are no longer separate notes here. The writer has to place them from what the
        // heads carry, and grouping the text read back must then give the same groups as before.
        rebuilt.note_data = build_note_data(first_notes(groups), data.columns);
        const NoteGroups again = group_notes(read_note_data(rebuilt).notes, sm_to_qel_grouping());
        EXPECT_EQ(test::group_texts(again), test::group_texts(groups)) << "chart " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(corpus_files()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Cutting three characters is sound because corpus_files() lets
                             // through only names ending in ".sm".
                             std::string name = info.param.substr(0, info.param.size() - 3);
                             for (char& c : name) {
                                 // GoogleTest accepts only letters, digits and underscores here,
                                 // so "a-b.sm" becomes "a_b". Names must also stay unique:
                                 // "a-b.sm" and "a_b.sm" together would clash. The cast matters
                                 // because isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The manifest lists, per file, the first chart's columns and its taps,
// holds and mines as the conversion to chart data keeps them.
struct Counts {
    int columns = 0, taps = 0, holds = 0, mines = 0;
    bool operator==(const Counts&) const = default;
};

// Lets a failed EXPECT_EQ print both sets of counts in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.columns << " columns, " << c.taps << " taps, " << c.holds << " holds, " << c.mines << " mines";
}

TEST(CorpusManifest, FirstChartCountsMatch) {
    std::ifstream manifest(corpus_dir.parent_path() / "MANIFEST.md");
    if (!manifest) GTEST_SKIP() << "no MANIFEST.md next to the corpus";
    // Captures file name, columns, taps, holds and mines; the total of notes is matched but not
    // captured. A row ending in "first chart: 4 columns, 10 notes (7 taps, 2 holds, 1 mines)"
    // gives 4, 7, 2, 1. Headings and other lines do not match and are skipped.
    const std::regex row(
        R"(^\| (\S+\.sm) \|.*first chart: (\d+) columns, \d+ notes \((\d+) taps, (\d+) holds, (\d+) mines\))");
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row) || !fs::exists(corpus_dir / m[1].str())) continue;
        // The captures follow the order of the members of Counts, which this initialization relies
        // on.
        const Counts expected{std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
        const SmSimfile sm = read_simfile_file(corpus_dir / m[1].str());
        ASSERT_FALSE(sm.charts.empty()) << m[1];
        const NoteData data = read_note_data(sm.charts[0]);
        Counts actual{data.columns, 0, 0, 0};
        const NoteGroups groups = group_notes(data.notes, sm_to_qel_grouping());
        for (const chart::ChartNote& n : first_notes(groups)) {
            // Each comparison adds 0 or 1. A note of another kind adds to none of the three
            // counts.
            actual.taps += n.kind == chart::NoteKind::Tap;
            actual.holds += n.kind == chart::NoteKind::HoldHead;
            actual.mines += n.kind == chart::NoteKind::Mine;
        }
        if (expected.columns == 0) actual.columns = 0;  // the manifest leaves an empty chart's columns open
        EXPECT_EQ(actual, expected) << m[1];
        ++checked;
    }
    // Without a lower bound, a manifest whose wording no longer fits the pattern would check
    // nothing and still pass.
    EXPECT_GE(checked, 30);
}

// Each block runs only if its file exists, so a renamed corpus file drops its checks silently.
TEST(CorpusFiles, SpecialCases) {
    // The ';' inside the only chart's description leaves two fields: no chart.
    const fs::path no_chart = corpus_dir / "29-semicolon-in-description-no-chart.sm";
    if (fs::exists(no_chart)) {
        const SmSimfile sm = read_simfile_file(no_chart);
        EXPECT_TRUE(sm.charts.empty());
        ASSERT_EQ(sm.unreadable_charts.size(), 1u);
        EXPECT_EQ(sm.unreadable_charts[0].line, 37);
        // Asking for a chart when none was readable has to throw rather than return something
        // empty.
        EXPECT_THROW(select_chart(sm, 1, no_chart.string()), SimfileError);
    }

    // An empty first chart of a known type still has its columns.
    const fs::path empty_first = corpus_dir / "10-first-chart-empty-note-data.sm";
    if (fs::exists(empty_first)) {
        const NoteData data = read_note_data(read_simfile_file(empty_first).charts.at(0));
        EXPECT_EQ(data.columns, 4);
        EXPECT_TRUE(data.notes.empty());
    }

    // '\:' in a later chart's description.
    const fs::path escaped = corpus_dir / "01-escaped-colon-and-measure-comments.sm";
    if (fs::exists(escaped)) {
        EXPECT_EQ(read_simfile_file(escaped).charts.at(1).description, ":3");
    }

    // #BPMS without its ';': ends at the next line's '#'.
    const fs::path missing = corpus_dir / "21-missing-semicolon-five-column-chart.sm";
    if (fs::exists(missing)) {
        const SmSimfile sm = read_simfile_file(missing);
        // The value ends before the line break, with nothing of the following tag in it. The stops
        // and both charts below show that reading then carries on normally.
        EXPECT_EQ(sm.property("BPMS"), "0.000=100.000");
        EXPECT_EQ(sm.property("STOPS"), "16=2,18=2,20=2,22=2");
        ASSERT_EQ(sm.charts.size(), 2u);
        EXPECT_EQ(read_note_data(sm.charts[1]).columns, 5);
    }
}

}  // namespace
}  // namespace qel::simfile
