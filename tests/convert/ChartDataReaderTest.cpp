// The chart data reader's own behaviour: whole numbers of any size, text that
// is not JSON, nesting limits, and text that comes in pieces. Its reading
// rules and error messages are checked case by case in QelToSmTest.cpp.
#include "convert/ChartDataReader.h"
#include "simfile/SimfileError.h"

#include "TestNotes.h"
#include "ThrownError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <stdexcept>
#include <streambuf>

namespace qel::convert {
namespace {

using test::qel_text_to_sm;
using test::read_chart_data_text;

std::string nested(std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The message of the reader's error for `text` (a syntax, chart data or nesting error).
std::string error_of(const std::string& text) {
    return test_support::message_of<std::runtime_error>([&] { (void)read_chart_data_text(text); });
}

TEST(ReadChartData, WholeNumbersOfAnySizeAreExact) {
    // 2^70 / 2^68 is the beat 4; a double could not tell 2^70 + 1 from 2^70.
    const ChartDataNotes read = read_chart_data_text(
        R"({"noteData":[{},{"beat":[1180591620717411303424,295147905179352825856],"track":1},)"
        R"({"beat":[1180591620717411303425,-1180591620717411303424],"track":0,"len":[-295147905179352825856,-295147905179352825856]}],)"
        R"("tracks":2})");
    const chart::Rational step =
        chart::Rational::parse("1180591620717411303425") / chart::Rational::parse("-1180591620717411303424");
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_EQ(read.notes[0].beat, chart::Rational(4) + step);
    EXPECT_EQ(read.notes[1].beat, chart::Rational(4) + step + 1);  // the tail: len 1
    EXPECT_EQ(read.notes[2].beat, chart::Rational(4));
    EXPECT_EQ(read.tracks, 2);

    // The same number in floating-point form (as a JSON tree writes it out)
    // may have lost digits, so it is refused.
    EXPECT_EQ(error_of(R"({"noteData":[{},{"beat":[1.1805916207174113e+21,1],"track":1}],"tracks":2})"),
              "noteData[1].beat[0]: the number 1.1805916207174113e+21 is too large to be read exactly");
    EXPECT_EQ(error_of(R"({"noteData":[{}],"tracks":1000000000000000000000000000000})"),
              "tracks: is too large, got 1e+30");
    // What SM cannot write is still refused, by the writer.
    EXPECT_THROW(qel_text_to_sm(R"({"noteData":[{},{"beat":[1180591620717411303424,3],"track":0}],"tracks":1})", 1,
                                "single", [](const std::string&) {}),
                 simfile::SimfileError);
}

TEST(ReadChartData, TextThatIsNotJsonIsASyntaxError) {
    // Reported as the JSON parser reports it, also when a note before the
    // fault is already wrong: the text as a whole is not chart data.
    for (const char* text : {"", "{", R"({"noteData":[{},{"track":0}],"tracks":4)", R"({"noteData":[]} x)"}) {
        const std::string parser_message =
            test_support::message_of<ordered_json::exception>([&] { return ordered_json::parse(text); });
        EXPECT_THROW(read_chart_data_text(text), ChartDataSyntaxError) << text;
        EXPECT_EQ(error_of(text), parser_message) << text;
    }
}

TEST(ReadChartData, NestingIsLimited) {
    const std::string limit = std::to_string(max_chart_data_depth);
    // The top object is one level: 255 arrays inside it reach the limit.
    const std::string deepest = R"({"noteData":[{}],"tracks":1,"x":)" + nested(max_chart_data_depth - 1, "") + "}";
    EXPECT_EQ(read_chart_data_text(deepest).tracks, 1);
    const std::string too_deep = R"({"noteData":[{}],"tracks":1,"x":)" + nested(max_chart_data_depth, "") + "}";
    EXPECT_EQ(error_of(too_deep), "chart data: nested deeper than " + limit + " levels");
    // Far deeper, in the header, in a beat and at the top: refused, never a crash.
    for (const std::string& text :
         {R"({"noteData":[)" + nested(100'000, "{}") + R"(],"tracks":1})",
          R"({"noteData":[{},{"beat":)" + nested(100'000, "1") + R"(,"track":0}],"tracks":4})", nested(100'000, "")}) {
        EXPECT_EQ(error_of(text), "chart data: nested deeper than " + limit + " levels");
    }
}

// A stream buffer that hands its text out `piece` bytes at a time and tells
// nothing of the rest (as a pipe would), so that every value can straddle
// the end of a piece.
class PieceBuffer : public std::streambuf {
public:
    PieceBuffer(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

protected:
    int_type underflow() override {
        if (next_ == text_.size()) return traits_type::eof();
        char* begin = text_.data() + next_;
        next_ += std::min(piece_, text_.size() - next_);
        setg(begin, begin, text_.data() + next_);
        return traits_type::to_int_type(*begin);
    }

private:
    std::string text_;
    std::size_t piece_;
    std::size_t next_ = 0;
};

std::string error_of_pieces(const std::string& text, std::size_t piece) {
    return test_support::message_of<std::runtime_error>([&] {
        PieceBuffer buffer(text, piece);
        std::istream stream(&buffer);
        (void)read_chart_data(stream);
    });
}

TEST(ReadChartData, TextInPiecesReadsAsTextInOne) {
    std::string text = R"({"noteData":[{"version":1})";
    for (int i = 0; i < 300; ++i) {
        text += R"(,{"beat":[)" + std::to_string(i % 7) + "," + std::to_string(1 + i % 5) + R"(],"track":)" +
                std::to_string(i % 4) + (i % 3 == 0 ? R"(,"len":[1180591620717411303424,295147905179352825856])" : "") +
                (i % 11 == 0 ? R"(,"pn":1)" : "") + (i % 13 == 0 ? R"(,"mine":true)" : "") + "}";
    }
    text += R"(],"tracks":4})";
    const ChartDataNotes whole = read_chart_data_text(text);
    ASSERT_GT(whole.notes.size(), 300u);
    for (const std::size_t piece : {1, 2, 3, 7, 64, 1000}) {
        SCOPED_TRACE(piece);
        PieceBuffer buffer(text, piece);
        std::istream stream(&buffer);
        const ChartDataNotes read = read_chart_data(stream);
        EXPECT_EQ(read.notes, whole.notes);
        EXPECT_EQ(read.tracks, 4);
    }
    // Errors too, wherever a piece ends: cut short, a bad value, no text.
    const std::string bad_tracks = text.substr(0, text.size() - 2) + "-4}";
    for (const std::string& faulty : {text.substr(0, text.size() - 1), bad_tracks, std::string()}) {
        for (const std::size_t piece : {1, 5, 4096}) EXPECT_EQ(error_of_pieces(faulty, piece), error_of(faulty));
    }
    EXPECT_EQ(error_of(bad_tracks), "tracks: must not be negative, got -4");
}

TEST(ConvertQelTextToSm, NoTracksAndNoNotesGiveAnEmptyChart) {
    const char* text = R"({"noteData":[{"version":1}],"tracks":0})";
    EXPECT_EQ(qel_text_to_sm(text, 1, "single", [](const std::string&) {}).note_data, "");
}

}  // namespace
}  // namespace qel::convert
