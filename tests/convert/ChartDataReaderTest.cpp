// The streaming chart data reader's own behaviour: what a tree cannot give
// (whole numbers of any size), text that is not JSON, and nesting limits. Its
// agreement with the tree walk is checked case by case in QelToSmTest.cpp.
#include "convert/ChartDataReader.h"
#include "convert/QelToSm.h"
#include "simfile/RegularFile.h"
#include "simfile/SimfileError.h"

#include "TestNotes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace qel::convert {
namespace {

std::string nested(std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::string error_of(const std::string& text) {
    try {
        (void)read_chart_data(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(ReadChartData, WholeNumbersOfAnySizeAreExact) {
    // 2^70 / 2^68 is the beat 4; a double could not tell 2^70 + 1 from 2^70.
    const ChartDataNotes read = read_chart_data(
        R"({"noteData":[{},{"beat":[1180591620717411303424,295147905179352825856],"track":1},)"
        R"({"beat":[1180591620717411303425,-1180591620717411303424],"track":0,"len":[-295147905179352825856,-295147905179352825856]}],)"
        R"("tracks":2})");
    const chart::Rational step = chart::Rational::parse("1180591620717411303425") / chart::Rational::parse("-1180591620717411303424");
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_EQ(read.notes[0].beat, chart::Rational(4) + step);
    EXPECT_EQ(read.notes[1].beat, chart::Rational(4) + step + 1);  // the tail: len 1
    EXPECT_EQ(read.notes[2].beat, chart::Rational(4));
    EXPECT_EQ(read.tracks, 2);

    // A tree holds such numbers as doubles only, so its reader refuses them.
    EXPECT_THROW(
        notes_from_qel(ordered_json::parse(R"({"noteData":[{},{"beat":[1180591620717411303424,1],"track":1}]})")),
        ChartDataError);
    EXPECT_EQ(error_of(R"({"noteData":[{}],"tracks":1000000000000000000000000000000})"),
              "tracks: is too large, got 1e+30");
    // What SM cannot write is still refused, by the writer.
    EXPECT_THROW(convert_qel_text_to_sm(R"({"noteData":[{},{"beat":[1180591620717411303424,3],"track":0}],"tracks":1})",
                                        1, "single", [](const std::string&) {}),
                 simfile::SimfileError);
}

TEST(ReadChartData, TextThatIsNotJsonIsASyntaxError) {
    // Reported as the JSON parser reports it, also when a note before the
    // fault is already wrong: the text as a whole is not chart data.
    for (const char* text : {"", "{", R"({"noteData":[{},{"track":0}],"tracks":4)", R"({"noteData":[]} x)"}) {
        std::string parser_message;
        try {
            (void)ordered_json::parse(text);
        } catch (const ordered_json::exception& e) {
            parser_message = e.what();
        }
        EXPECT_THROW(read_chart_data(text), ChartDataSyntaxError) << text;
        EXPECT_EQ(error_of(text), parser_message) << text;
    }
}

TEST(ReadChartData, NestingIsLimited) {
    const std::string limit = std::to_string(max_chart_data_depth);
    // The top object is one level: 255 arrays inside it reach the limit.
    const std::string deepest = R"({"noteData":[{}],"tracks":1,"x":)" + nested(max_chart_data_depth - 1, "") + "}";
    EXPECT_EQ(read_chart_data(deepest).tracks, 1);
    const std::string too_deep = R"({"noteData":[{}],"tracks":1,"x":)" + nested(max_chart_data_depth, "") + "}";
    EXPECT_EQ(error_of(too_deep), "chart data: nested deeper than " + limit + " levels");
    // Far deeper, in the header, in a beat and at the top: refused, never a crash.
    for (const std::string& text :
         {R"({"noteData":[)" + nested(100'000, "{}") + R"(],"tracks":1})",
          R"({"noteData":[{},{"beat":)" + nested(100'000, "1") + R"(,"track":0}],"tracks":4})", nested(100'000, "")}) {
        EXPECT_EQ(error_of(text), "chart data: nested deeper than " + limit + " levels");
    }
}

TEST(ReadChartData, FromAStreamAsFromText) {
    const std::string text =
        R"({"noteData":[{"version":1},{"beat":[2,1],"track":0,"len":[1,2]},{"beat":[-1,1],"track":3,"mine":true,"pn":1}],"tracks":4})";
    std::istringstream stream(text);
    const ChartDataNotes from_stream = read_chart_data(stream);
    EXPECT_EQ(from_stream.notes, read_chart_data(text).notes);
    EXPECT_EQ(from_stream.notes, notes_from_qel(ordered_json::parse(text)));
    EXPECT_EQ(from_stream.tracks, 4);
}

// A file is read in pieces of 1 MiB: notes, numbers and errors that straddle
// a piece's end must come out as from the whole text.
class ReadChartDataFile : public testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() /
               ("qel-chart-data-" + std::to_string(std::random_device{}()) + ".json");
    }
    void TearDown() override { std::filesystem::remove(path); }

    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string error_of_file() {
        try {
            simfile::RegularFile file(path);
            (void)read_chart_data(file);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    std::filesystem::path path;
};

TEST_F(ReadChartDataFile, ReadsAcrossPiecesAsFromText) {
    std::string text = R"({"noteData":[{"version":1})";
    for (int i = 0; text.size() < 3'500'000; ++i) {  // over three pieces, every offset met
        text += R"(,{"beat":[)" + std::to_string(i % 7) + "," + std::to_string(1 + i % 5) + R"(],"track":)" +
                std::to_string(i % 4) + (i % 3 == 0 ? R"(,"len":[1180591620717411303424,295147905179352825856])" : "") +
                (i % 11 == 0 ? R"(,"pn":1)" : "") + "}";
    }
    text += R"(],"tracks":4})";
    write(text);
    simfile::RegularFile file(path);
    const ChartDataNotes from_file = read_chart_data(file);
    const ChartDataNotes from_text = read_chart_data(text);
    EXPECT_EQ(from_file.notes, from_text.notes);
    EXPECT_EQ(from_file.tracks, 4);
    EXPECT_GT(from_file.notes.size(), 100'000u);
}

TEST_F(ReadChartDataFile, ErrorsAsFromText) {
    const std::string padding = R"({"noteData":[{"version":1}],"x":")" + std::string(1'500'000, 'x') + R"(")";
    for (const std::string& text : {padding + R"(,"tracks":4)",  // cut short past the first piece
                                    padding + R"(,"tracks":-4})", std::string()}) {
        write(text);
        EXPECT_EQ(error_of_file(), error_of(text));
    }
    std::filesystem::remove(path);
    EXPECT_NE(error_of_file().find("cannot open the file"), std::string::npos);
}

TEST(ConvertQelTextToSm, NoTracksAndNoNotesGiveAnEmptyChart) {
    const char* text = R"({"noteData":[{"version":1}],"tracks":0})";
    const auto ignore = [](const std::string&) {};
    EXPECT_EQ(convert_qel_text_to_sm(text, 1, "single", ignore).note_data, "");
    EXPECT_EQ(convert_qel_to_sm(ordered_json::parse(text), 1, "single", ignore).note_data, "");
}

}  // namespace
}  // namespace qel::convert
