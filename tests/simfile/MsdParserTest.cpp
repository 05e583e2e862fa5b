/*
 * Checks how MSD text is split into parameters and components, and what the parser records beside
 * the text: line numbers, byte ranges and a mark for doubtful escapes. A local wrapper gathers the
 * parser's callbacks into a vector, and a second helper strips that down to plain strings, so the
 * syntax table can state input and result side by side. The single tests then look at what those
 * strings lose, such as which blanks were escaped.
 */
#include "MsdParser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace qel::simfile {
namespace {

using Parameters = std::vector<std::vector<std::string>>;  // raw component texts

// The qualified call below names the library's callback form, not this wrapper of the same name.
std::vector<MsdParameter> parse_msd(std::string_view bytes, MsdOptions options = {}) {
    std::vector<MsdParameter> result;
    simfile::parse_msd(
        bytes, [&](MsdParameter& parameter) { result.push_back(std::move(parameter)); }, options);
    return result;
}

Parameters texts(const std::vector<MsdParameter>& parameters) {
    Parameters result;
    for (const auto& p : parameters) {
        std::vector<std::string> components;
        for (const auto& c : p.components) components.push_back(c.text);
        result.push_back(components);
    }
    return result;
}

struct MsdCase {
    const char* name;
    std::string input;
    Parameters expected;
};

// Cases print as their names in test listings and failure messages.
void PrintTo(const MsdCase& c, std::ostream* out) { *out << c.name; }

class MsdSyntax : public testing::TestWithParam<MsdCase> {};

TEST_P(MsdSyntax, SplitsParametersAndComponents) {
    EXPECT_EQ(texts(parse_msd(GetParam().input)), GetParam().expected) << GetParam().name;
}

using namespace std::string_literals;

// A '#' starts a new parameter inside an unfinished one only when nothing but blanks precede it on
// its line; the blanks and line breaks before it are then dropped from the value. In
// comment_in_value_eats_semicolon the ':' after http splits, "//" swallows the ';', and the next
// line's '#' ends the parameter with an empty last component. Unescaped CRLF and CR become LF. The
// nul case needs the s suffix, as a plain literal would end at the zero byte.
const MsdCase msd_cases[] = {
    {"empty_input", "", {}},
    {"one_value", "#TITLE:Song;", {{"TITLE", "Song"}}},
    {"several_values", "#DISPLAYBPM:90:270;", {{"DISPLAYBPM", "90", "270"}}},
    {"no_value", "#FOO;", {{"FOO"}}},
    {"empty_value", "#SUBTITLE:;", {{"SUBTITLE", ""}}},
    {"raw_text_kept", "#A:\n  x y \n;", {{"A", "\n  x y \n"}}},
    {"escapes", R"(#T:a\:b\;c\\d\#e\x;)", {{"T", "a:b;c\\d#ex"}}},
    {"escaped_slash_is_no_comment", R"(#T:a\//b;)", {{"T", "a//b"}}},
    {"escaped_slashes_in_a_row", R"(#T:\/\//;)", {{"T", "///"}}},
    {"lone_slash", "#T:a/b/;", {{"T", "a/b/"}}},
    {"trailing_backslash_at_end", "#A:1\\", {{"A", "1\\"}}},
    {"escaped_cr_stays_cr", "#A:x\\\ry;", {{"A", "x\ry"}}},
    {"escaped_crlf_stays_crlf", "#A:x\\\r\ny;", {{"A", "x\r\ny"}}},
    {"comment_in_value_eats_semicolon", "#CREDIT:http://x.org;\n#NEXT:1;", {{"CREDIT", "http", ""}, {"NEXT", "1"}}},
    {"comment_keeps_line_break", "#A:1 // note\n2;", {{"A", "1 \n2"}}},
    {"comment_at_end_without_line_break", "#A:1;// end", {{"A", "1"}}},
    {"commented_out_parameter", "// #TITLE:x;\n#A:1;", {{"A", "1"}}},
    {"stray_text_between", "junk ; : \\\n#A:1; more : ; text\n#B:2;", {{"A", "1"}, {"B", "2"}}},
    {"missing_semicolon", "#A:1\n#B:2;", {{"A", "1"}, {"B", "2"}}},
    {"missing_semicolon_indented_hash", "#A:1 \t\n \t#B:2;", {{"A", "1"}, {"B", "2"}}},
    {"missing_semicolon_in_key", "#A\n#B:2;", {{"A"}, {"B", "2"}}},
    {"hash_mid_value", "#T:Song #1;", {{"T", "Song #1"}}},
    {"hash_key_mid_line", "#T:Foo #ARTIST:Bar;", {{"T", "Foo #ARTIST", "Bar"}}},
    {"hash_right_after_colon", "#TITLE:#1 Hit;", {{"TITLE", "#1 Hit"}}},
    {"hash_after_text_on_line", "#A:1\nx #B:2;", {{"A", "1\nx #B", "2"}}},
    {"escaped_hash_at_line_start", "#A:1\n\\#B:2;", {{"A", "1\n#B", "2"}}},
    {"crlf", "#A:1\r\n2;\r\n#B:3;\r\n", {{"A", "1\n2"}, {"B", "3"}}},
    {"lone_cr", "#A:1\r2;\r#B:3 // c\r#C:4;", {{"A", "1\n2"}, {"B", "3"}, {"C", "4"}}},
    {"mixed_line_breaks", "#A:1\r\n\r2\n;", {{"A", "1\n\n2\n"}}},
    {"bom", "\xEF\xBB\xBF#A:1;", {{"A", "1"}}},
    {"bom_only_at_start", "#A:\xEF\xBB\xBF;", {{"A", "\xEF\xBB\xBF"}}},
    {"end_of_file_inside", "#A:1\n2", {{"A", "1\n2"}}},
    {"end_of_file_after_hash", "#", {{""}}},
    {"nul_bytes_are_text", "#A:a\0b;"s, {{"A", "a\0b"s}}},
    {"notes_then_missing_semicolon",
     "#NOTES:a:b:c:d:e:\n0000\n1000\n#X:1;",
     {{"NOTES", "a", "b", "c", "d", "e", "\n0000\n1000"}, {"X", "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MsdSyntax, testing::ValuesIn(msd_cases),
                         [](const testing::TestParamInfo<MsdCase>& info) { return std::string(info.param.name); });

TEST(MsdParser, CountsLinesOfEveryLineBreakKind) {
    // LF, CRLF and lone CR each end one line; comments and escapes keep the count.
    const auto params = parse_msd("// c\n\r\n#A:1\r#B:x:\n\\\ny:\r\nz;");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].line, 3);
    EXPECT_EQ(params[1].line, 4);
    EXPECT_EQ(params[1].components[2].line, 4);  // starts right after its ':'
    ASSERT_EQ(params[1].components.size(), 4u);
    EXPECT_EQ(params[1].components[3].line, 6);
}

// trim_component takes the component rather than its text, because the text no longer shows which
// blanks were escaped. Trimming stops at an escaped blank and keeps the plain ones further in, so
// five characters remain of the third case.
TEST(MsdParser, TrimKeepsEscapedBlanks) {
    struct Case {
        std::string input;
        std::string trimmed;
    } cases[] = {
        {"#A:  x  ;", "x"}, {"#A:\n\t x \r\n;", "x"}, {"#A: \\  x \\ ;", "  x  "},
        {"#A:\\\n;", "\n"}, {"#A:   ;", ""},          {"#A:\\ ;", " "},
    };
    for (const auto& c : cases) {
        const auto params = parse_msd(c.input);
        ASSERT_EQ(params.size(), 1u) << c.input;
        EXPECT_EQ(trim_component(params[0].components.at(1)), c.trimmed) << c.input;
    }
}

TEST(MsdParser, MissingSemicolonRecoveryStopsAtEscapedBlanks) {
    const auto params = parse_msd("#A:x\\ \n#B;");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].components[1].text, "x ");
}

// With escapes off the '\' stays in the text and the character after it acts as usual: ':' splits,
// ';' ends T, and "c;" is then stray text between parameters.
TEST(MsdParser, OldDialectHasNoEscapes) {
    EXPECT_EQ(texts(parse_msd("#T:a\\:b\\;c;\n#U:\\#;", {.escapes = false})),
              (Parameters{{"T", "a\\", "b\\"}, {"U", "\\#"}}));
}

TEST(MsdParser, GivesEachParametersBytesAndLines) {
    // Ranges are half-open and begin at the '#'. The one for B, 8 to 13, includes the line break
    // at 12 that its text drops.
    const auto params = parse_msd("x #A:1;\n#B:2\n#C", {.first_line = 10});
    ASSERT_EQ(params.size(), 3u);
    const std::pair<std::size_t, std::size_t> spans[] = {{2, 7}, {8, 13}, {13, 15}};  // ';', a line-start '#', the end
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(params[i].begin, spans[i].first) << i;
        EXPECT_EQ(params[i].end, spans[i].second) << i;
        EXPECT_EQ(params[i].line, 10 + static_cast<int>(i)) << i;
    }
}

TEST(MsdParser, MarksEscapesThatFollowANonAsciiByte) {
    // Shift-JIS 0x83 0x5C: the '\' may be the second byte of a character.
    const auto params = parse_msd("#A:\x83\\:x;#B:\\:\xC3\xA9;#C:\xC3\xA9\\:;");
    ASSERT_EQ(params.size(), 3u);
    EXPECT_TRUE(params[0].escape_after_non_ascii);
    EXPECT_FALSE(params[1].escape_after_non_ascii);
    EXPECT_TRUE(params[2].escape_after_non_ascii);
}

}  // namespace
}  // namespace qel::simfile
