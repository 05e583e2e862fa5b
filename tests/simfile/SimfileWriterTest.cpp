/*
 * Checks that write_simfile produces text which read_simfile turns back into the same data.
 * Awkward texts and random strings of syntax characters go through properties, keys and chart
 * fields, so missing escapes show up as differences. Other tests fix the exact layout, the
 * defaults for empty fields, the order of properties and the line breaks around note data.
 * Property keys that would read back as a chart must be refused.
 */
#include "TextDecoding.h"
#include "simfile/SimfileError.h"
#include "simfile/SimfileReader.h"
#include "simfile/SimfileWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace qel::simfile {
namespace {

using namespace std::string_literals;

// Text that the MSD syntax treats specially, one piece per case.
const std::string nasty_texts[] = {
    "",
    " ",
    "plain",
    "a:b",
    "a;b",
    "a\\b",
    "\\",
    "x\\",
    "http://x.org/a",
    "/",
    "a/",
    "//",
    "///",
    "////x",
    "#1",
    "Song #1",
    "#",
    "#TITLE:x;",
    "  lead",
    "trail  ",
    "\t",
    "\n",
    "line1\nline2",
    "line1\n#X:2;",
    "line1\n  #X",
    "\r",
    "a\r\nb",
    "a\rb",
    "\r\n",
    "\\\n",
    ":;#\\//\n \t",
    "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
    "nul\0byte"s,
    "// comment",
    "a\\//b",
    "NOTES",
    "&,0000",
};

SmSimfile round_trip(const SmSimfile& sm) { return read_simfile(write_simfile(sm), "written.sm"); }

TEST(SimfileWriter, AnyTextReadsBackUnchanged) {
    for (const std::string& text : nasty_texts) {
        SmSimfile sm;
        sm.set_property("TITLE", text);
        // The "K" keeps the key from being empty, and makes the text "NOTES" into "KNOTES", which
        // the writer does not refuse.
        sm.set_property("K" + text, "v");  // keys are escaped as well
        SmChart chart;
        chart.steps_type = "dance-single";
        chart.description = text;
        // An empty difficulty is written as "Edit" and empty radar values as a row of zeros, so
        // neither could read back empty. Description and meter have no such default and take the
        // text as it is, even when empty.
        chart.difficulty = text.empty() ? "Edit" : text;
        chart.meter = text;
        chart.radar_values = text.empty() ? "0" : text;
        chart.note_data = "1000\n";
        sm.charts.push_back(chart);

        const SmSimfile back = round_trip(sm);
        // The reader trims keys and values, so equality for texts such as "  lead" and "\t" needs
        // the writer to protect blanks at both ends.
        EXPECT_EQ(back.properties(), sm.properties()) << "text: " << text;
        ASSERT_EQ(back.charts.size(), 1u) << "text: " << text;
        EXPECT_EQ(back.charts[0].description, chart.description);
        EXPECT_EQ(back.charts[0].difficulty, chart.difficulty);
        EXPECT_EQ(back.charts[0].meter, chart.meter);
        EXPECT_EQ(back.charts[0].radar_values, chart.radar_values);
    }
}

TEST(SimfileWriter, RandomTextOfSyntaxCharactersReadsBackUnchanged) {
    const std::string alphabet = "#:;\\/ \t\n\rab&,";
    std::mt19937 random(2024);
    SmSimfile sm;
    for (int i = 0; i < 3000; ++i) {
        std::string value;
        const int length = static_cast<int>(random() % 12);
        // Lengths run from 0 to 11, so empty values and values made up only of blanks or
        // backslashes can occur.
        for (int k = 0; k < length; ++k) value += alphabet[random() % alphabet.size()];
        // Each name is new, so no value replaces another. As they share one file, a badly escaped
        // value would also damage the property after it.
        sm.set_property("P" + std::to_string(i), value);
    }
    EXPECT_EQ(round_trip(sm).properties(), sm.properties());
}

// E9 is written as C3 A9. The second write starts from text that is already UTF-8, so it has
// nothing left to convert.
TEST(SimfileWriter, LegacyBytesAreWrittenAsUtf8AndStayStable) {
    SmSimfile sm;
    sm.set_property("ARTIST", "Beyonc\xE9");  // Windows-1252, not UTF-8
    const std::string text = write_simfile(sm);
    EXPECT_TRUE(is_valid_utf8(text));
    const SmSimfile back = read_simfile(text, "x.sm");
    EXPECT_EQ(back.property("ARTIST"), "Beyonc\xC3\xA9");
    EXPECT_EQ(write_simfile(back), text);  // read -> write is a fixed point
}

TEST(SimfileWriter, CustomaryLayoutWithDefaults) {
    SmSimfile sm;
    sm.set_property("TITLE", "Song");
    sm.set_property("ARTIST", "Me");
    SmChart chart;
    chart.steps_type = "qel-single";
    chart.meter = "7";
    chart.note_data = "1000\n0000\n0000\n0000\n";
    sm.charts.push_back(chart);
    std::string radar;
    // Builds the 22 comma-separated zeros expected for empty radar values. The empty difficulty
    // likewise comes out as "Edit", while the empty description stays empty.
    for (int i = 0; i < 22; ++i) radar += (i ? ",0.000000" : "0.000000");
    EXPECT_EQ(write_simfile(sm),
              "#TITLE:Song;\n"
              "#ARTIST:Me;\n"
              "\n"
              "#NOTES:\n"
              "     qel-single:\n"
              "     :\n"
              "     Edit:\n"
              "     7:\n"
              "     " +
                  radar +
                  ":\n"
                  "1000\n0000\n0000\n0000\n"
                  ";\n");
}

TEST(SimfileWriter, PropertiesInTheOrderSet) {
    SmSimfile sm;
    sm.set_property("B", "1");
    sm.set_property("A", "2");
    sm.set_property("b", "3");  // replaces B in place
    // The first spelling of the key stays along with its place. Without charts there is also no
    // blank line after the properties.
    EXPECT_EQ(write_simfile(sm), "#B:3;\n#A:2;\n");
}

TEST(SimfileWriter, NoteDataWithoutFinalLineBreakAndManyCharts) {
    SmSimfile sm;
    for (const char* data : {"1000", "0100\n,\n0010", ""}) {
        SmChart chart;
        chart.steps_type = "dance-single";
        chart.difficulty = "Hard";
        chart.meter = "5";
        chart.note_data = data;
        sm.charts.push_back(chart);
    }
    const SmSimfile back = round_trip(sm);
    ASSERT_EQ(back.charts.size(), 3u);
    // The first line break is the one after the colon of the radar values; the last is added
    // because the data lacked it. Empty data gets no second break and reads back as a single one.
    EXPECT_EQ(back.charts[0].note_data, "\n1000\n");
    EXPECT_EQ(back.charts[1].note_data, "\n0100\n,\n0010\n");
    EXPECT_EQ(back.charts[2].note_data, "\n");
}

TEST(SimfileWriter, RefusesPropertyThatWouldReadAsChart) {
    for (const char* key : {"NOTES", "notes", "Notes2"}) {
        SmSimfile sm;
        // Setting such a key is allowed; the refusal comes on writing. The check ignores case
        // because the reader does so for keys.
        sm.set_property(key, "x");
        EXPECT_THROW(write_simfile(sm), SimfileError) << key;
    }
}

}  // namespace
}  // namespace qel::simfile
