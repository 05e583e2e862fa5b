// Reading .ssc text: header properties, then one chart per #NOTEDATA section.
#include "simfile/NoteDataReader.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"

#include "ThrownError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace qel::simfile {
namespace {

// The first section repeats #OFFSET and #BPMS with values unlike the header's, so a mix-up between
// song and chart would show. The second has a lower-case key, an upper-case steps type, #NOTES2 in
// place of #NOTES, and no description, difficulty or meter.
const std::string two_charts =
    "#VERSION:0.83;\n"
    "#TITLE:Song;\n"
    "#ARTIST:Me;\n"
    "#OFFSET:-0.050000;\n"
    "#BPMS:0.000000=120.000000;\n"
    "\n"
    "//---------------dance-single - a----------------\n"
    "#NOTEDATA:;\n"
    "#CHARTNAME:Name;\n"
    "#STEPSTYPE:dance-single;\n"
    "#DESCRIPTION:  a  ;\n"
    "#CHARTSTYLE:;\n"
    "#DIFFICULTY:Challenge;\n"
    "#METER:12;\n"
    "#RADARVALUES:0.1,0.2;\n"
    "#CREDIT:someone;\n"
    "#OFFSET:-0.100000;\n"
    "#BPMS:0.000000=150.000000;\n"
    "#NOTES:\n"
    "1000\n"
    "0100\n"
    ";\n"
    "#NOTEDATA:;\n"
    "#stepstype:PUMP-SINGLE;\n"
    "#NOTES2:\n"
    "00001\n"
    ";\n";

TEST(SscReader, ReadsHeaderAndOneChartPerSection) {
    const SmSimfile ssc = read_simfile(two_charts, "song.ssc");
    EXPECT_EQ(ssc.property("VERSION"), "0.83");
    EXPECT_EQ(ssc.property("TITLE"), "Song");
    // A chart's own timing does not replace the song's.
    EXPECT_EQ(ssc.property("OFFSET"), "-0.050000");
    EXPECT_EQ(ssc.property("BPMS"), "0.000000=120.000000");
    // Tags inside a section belong to its chart, and #NOTEDATA itself is just a marker, so neither
    // may turn up among the song's properties.
    EXPECT_FALSE(ssc.property("STEPSTYPE").has_value());
    EXPECT_FALSE(ssc.property("NOTEDATA").has_value());
    ASSERT_EQ(ssc.charts.size(), 2u);
    EXPECT_TRUE(ssc.unreadable_charts.empty());

    const SmChart& a = ssc.charts[0];
    EXPECT_EQ(a.steps_type, "dance-single");
    EXPECT_EQ(a.description, "a");
    EXPECT_EQ(a.difficulty, "Challenge");
    EXPECT_EQ(a.meter, "12");
    EXPECT_EQ(a.radar_values, "0.1,0.2");
    EXPECT_EQ(a.note_data, "\n1000\n0100\n");
    EXPECT_EQ(a.note_data_line, 19);
    EXPECT_EQ(a.position, 1);
    EXPECT_EQ(a.source_name, "song.ssc");

    const SmChart& b = ssc.charts[1];
    // The steps type is stored as written; read_note_data below must still cope with the
    // upper-case name.
    EXPECT_EQ(b.steps_type, "PUMP-SINGLE");
    EXPECT_EQ(b.description, "");
    EXPECT_EQ(b.position, 2);
    const NoteData notes = read_note_data(b);
    EXPECT_EQ(notes.columns, 5);
    ASSERT_EQ(notes.notes.size(), 1u);
    // Columns count from 0, so the '1' at the end of "00001" is column 4.
    EXPECT_EQ(notes.notes[0].column, 4);
}

TEST(SscReader, KeepsEachChartsOwnTimingTags) {
    const SmSimfile ssc = read_simfile(two_charts, "song.ssc");
    // The section's #CREDIT and #CHARTNAME are missing here on purpose: just the tags that affect
    // timing are collected.
    const std::map<std::string, std::string> first = {{"OFFSET", "-0.100000"}, {"BPMS", "0.000000=150.000000"}};
    EXPECT_EQ(ssc.charts[0].timing_tags, first);
    EXPECT_TRUE(ssc.charts[0].ssc);
    // The second section has no timing of its own and must not take over the first one's.
    EXPECT_TRUE(ssc.charts[1].timing_tags.empty());

    // Every timing tag, trimmed, a later one replacing an earlier one; the
    // chart's other keys and those after its #NOTES are not timing tags.
    const SmSimfile every = read_simfile(
        "#VERSION:0.83;\n#BPMS:0=100;\n#NOTEDATA:;\n#BPMS:0=1;\n#bpms:\n0=120\n,4=60\n;\n#STOPS:1=1;\n#DELAYS:2=2;\n"
        "#WARPS:3=3;\n#TIMESIGNATURES:0=4=4;\n#TICKCOUNTS:0=4;\n#COMBOS:0=1;\n#SPEEDS:0=1=0=0;\n#SCROLLS:0=1;\n"
        "#FAKES:5=1;\n#LABELS:0=Start;\n#OFFSET:0.5;\n#CHARTNAME:x;\n#NOTES:1000;\n#FAKES:9=9;\n",
        "song.ssc");
    // Keys are in upper case whatever the file has: "#bpms" replaces the "0=1" that "#BPMS" set
    // before it, and its value loses the outer line breaks but keeps the inner one. FAKES stays
    // "5=1" because the "9=9" comes after #NOTES.
    const std::map<std::string, std::string> all = {
        {"BPMS", "0=120\n,4=60"},    {"STOPS", "1=1"},      {"DELAYS", "2=2"},     {"WARPS", "3=3"},
        {"TIMESIGNATURES", "0=4=4"}, {"TICKCOUNTS", "0=4"}, {"COMBOS", "0=1"},     {"SPEEDS", "0=1=0=0"},
        {"SCROLLS", "0=1"},          {"FAKES", "5=1"},      {"LABELS", "0=Start"}, {"OFFSET", "0.5"}};
    ASSERT_EQ(every.charts.size(), 1u);
    EXPECT_EQ(every.charts[0].timing_tags, all);
    // The header's value stays, although the section sets #BPMS twice.
    EXPECT_EQ(every.property("BPMS"), "0=100");

    // An SM chart is no SSC chart.
    EXPECT_FALSE(read_simfile("#NOTES:dance-single::Easy:1::1000;", "x.sm").charts[0].ssc);
}

TEST(SscReader, KnownByContentWhateverTheName) {
    // No #VERSION, and the name says .sm: #NOTEDATA still makes the chart.
    const SmSimfile renamed = read_simfile("#TITLE:x;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#NOTES:0001;", "x.sm");
    ASSERT_EQ(renamed.charts.size(), 1u);
    // The row follows the colon directly, so there is no leading line break, unlike in two_charts.
    EXPECT_EQ(renamed.charts[0].note_data, "0001");
}

// The message of select_chart's error for chart 1.
std::string first_chart_error(const std::string& text) {
    // Reading happens inside the call as well, so a SimfileError from read_simfile would also end
    // up as the message compared.
    return test_support::message_of<SimfileError>([&] { select_chart(read_simfile(text, "song.ssc"), 1, "song.ssc"); });
}

TEST(SscReader, ChartsThatCannotBeReadKeepTheirPlace) {
    // A section without #NOTES is chart 1; the next section is chart 2.
    const std::string no_notes =
        "#VERSION:0.83;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n"
        "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#NOTES:1000;\n";
    EXPECT_EQ(first_chart_error(no_notes),
              "song.ssc:2: chart 1 cannot be read: the #NOTEDATA section of this chart "
              "has no #NOTES");
    // The section without #NOTES ends at the next #NOTEDATA and must not borrow the notes that
    // follow there.
    EXPECT_EQ(select_chart(read_simfile(no_notes, "song.ssc"), 2, "song.ssc").note_data, "1000");
    // A #NOTES of the SSC form outside any section: an SM chart with too few fields.
    EXPECT_NE(first_chart_error("#VERSION:0.83;\n#STEPSTYPE:dance-single;\n#NOTES:\n1000\n;\n")
                  .find("song.ssc:3: chart 1 cannot be read: its #NOTES has 1 field where a chart has six"),
              std::string::npos);
    // The message also tells the user how a chart begins in this format, in addition to the count
    // of fields.
    EXPECT_NE(first_chart_error("#VERSION:0.83;\n#NOTES:\n1000\n;\n").find("a chart starts with #NOTEDATA"),
              std::string::npos);
    // No section and no #NOTES at all is not an error while reading; it shows only when a chart is
    // selected.
    EXPECT_EQ(first_chart_error("#VERSION:0.83;\n#TITLE:no charts;\n"), "song.ssc: has no chart");
}

TEST(SscReader, HandWrittenFixtureReadsLikeItsSmTwin) {
    // QEL_FIXTURE_DIR has to be defined as a string when this is compiled. The two fixtures must
    // be changed together, as the first chart of one is compared with that of the other.
    const std::filesystem::path dir(QEL_FIXTURE_DIR);
    const SmSimfile ssc = read_simfile_file(dir / "two-charts.ssc");
    const SmSimfile sm = read_simfile_file(dir / "two-charts.sm");
    ASSERT_EQ(ssc.charts.size(), 2u);
    EXPECT_EQ(ssc.property("TITLE"), sm.property("TITLE"));
    EXPECT_EQ(ssc.charts[0].steps_type, sm.charts[0].steps_type);
    EXPECT_EQ(ssc.charts[0].difficulty, sm.charts[0].difficulty);
    EXPECT_EQ(ssc.charts[0].meter, sm.charts[0].meter);
    const NoteData from_ssc = read_note_data(ssc.charts[0]);
    const NoteData from_sm = read_note_data(sm.charts[0]);
    EXPECT_EQ(from_ssc.columns, from_sm.columns);
    // Compares the notes themselves and not the raw note data, so the two files may differ in line
    // breaks around the rows.
    EXPECT_EQ(from_ssc.notes, from_sm.notes);
    EXPECT_EQ(read_note_data(ssc.charts[1]).columns, 5);
}

}  // namespace
}  // namespace qel::simfile
