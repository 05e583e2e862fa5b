// The edit list's cell texts, shared by the window and qel-edits.
#include "editlist/CaseMapping.h"
#include "editlist/EditRows.h"

#include "ThrownError.h"
#include "service/ReplyRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qel::editlist::test {
namespace {

using test_support::message_of;
using ::testing::HasSubstr;

// The first character goes to upper case and the rest to lower, whatever case they came in:
// "sInGlE" gives "Single". Empty input gives empty output, and an invalid byte becomes U+FFFD
// instead of raising an error.
TEST(EditRows, StyleCapitalisationIsUnicodeAware) {
    const std::pair<const char*, const char*> cases[] = {
        {"single", "Single"},
        {"DOUBLE", "Double"},
        {"sInGlE", "Single"},
        {"", ""},
        {"x", "X"},
        {" single", " single"},  // a blank first character stays
        {"\u00e9T\u00c9", "\u00c9t\u00e9"},  // letters outside ASCII
        {"\u00dfolo", "SSolo"},  // full mapping: one letter becomes two
        {"\U00010428\U00010400", "\U00010400\U00010428"},  // a first letter outside the BMP
        {"\u03a3\u039f\u039b\u039f", "\u03a3\u03bf\u03bb\u03bf"},  // Greek
        {"\u039f\u03a3", "\u039f\u03c3"},  // a final sigma is mapped on its own, as the window always did
        {"a\xff", "A\ufffd"},  // a byte that is not UTF-8
    };
    for (const auto& [style, expected] : cases) EXPECT_EQ(capitalised(style), expected) << style;
}

TEST(EditRows, CellTextIsATextOrANumber) {
    // The unsigned suffix matters: 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit
    // integer, so this value fails if numbers are read as signed. The braces around the last 1
    // make a one-element array.
    const ordered_json record = {
        {"text", "5001"},  {"whole", 5001}, {"negative", -3},     {"huge", 18446744073709551615u},
        {"fraction", 7.5}, {"flag", true},  {"nothing", nullptr}, {"list", {1}}};
    // A text comes back without JSON quotes, so "5001" and the number 5001 give the same cell.
    EXPECT_EQ(cell_text(record, "text"), "5001");
    EXPECT_EQ(cell_text(record, "whole"), "5001");
    EXPECT_EQ(cell_text(record, "negative"), "-3");
    EXPECT_EQ(cell_text(record, "huge"), "18446744073709551615");
    EXPECT_EQ(cell_text(record, "fraction"), "7.5");
    const std::pair<const char*, const char*> refused[] = {
        {"flag", "edit list: \"flag\" is boolean, not a text or number"},
        {"nothing", "edit list: \"nothing\" is null, not a text or number"},
        {"list", "edit list: \"list\" is array, not a text or number"},
        {"missing", "edit list: a record has no \"missing\" member"},
    };
    // The lambda captures a structured binding, which the language allows only from C++20 on.
    for (const auto& [member, message] : refused)
        EXPECT_EQ(message_of<service::ReplyError>([&] { return cell_text(record, member); }), message);
}

TEST(EditRows, SongTitleAndTagsNeedTexts) {
    // An empty subtitle drops the parentheses as well. It still has to be there: a missing or null
    // one is refused, not read as empty.
    EXPECT_EQ(song_title({{"title", "Ocean"}, {"subtitle", "Remix"}}), "Ocean (Remix)");
    EXPECT_EQ(song_title({{"title", "Ocean"}, {"subtitle", ""}}), "Ocean");
    EXPECT_EQ(message_of<service::ReplyError>([] {
                  return song_title({{"title", "Ocean"}});
              }),
              "edit list: a record has no \"subtitle\" member");
    // Titles are stricter than cells: cell_text would turn this 2 into "2".
    EXPECT_EQ(message_of<service::ReplyError>([] {
                  return song_title({{"title", "Ocean"}, {"subtitle", 2}});
              }),
              "edit list: \"subtitle\" is number, not a text");
    EXPECT_EQ(message_of<service::ReplyError>([] {
                  return song_title({{"title", "Ocean"}, {"subtitle", nullptr}});
              }),
              "edit list: \"subtitle\" is null, not a text");

    // Empty tags are kept. Three elements take two separators, so the last, empty one leaves a
    // trailing ", ".
    EXPECT_EQ(joined_tags(ordered_json::array({"a", "b c", ""})), "a, b c, ");
    EXPECT_EQ(joined_tags(ordered_json::array()), "");
    EXPECT_EQ(message_of<service::ReplyError>([] {
                  return joined_tags(ordered_json::array({"a", 1}));
              }),
              "edit list: \"edit_tags\" is number, not a text in each element");
    // A string that looks already joined is refused rather than passed through.
    EXPECT_EQ(message_of<service::ReplyError>([] { return joined_tags(ordered_json("a, b")); }),
              "edit list: \"edit_tags\" is string, not an array");
}

TEST(EditRows, RowNeedsItsSongAndTextStyle) {
    // Songs are keyed by text while an edit's song_id is a number, so 7 has to be looked up as
    // "7".
    const ordered_json songs = {{"7", {{"title", "T"}, {"subtitle", ""}, {"artist", "A"}}}};
    ordered_json edit = {{"edit_display_id", 1},         {"song_id", 7}, {"edit_filename", "n"},
                         {"edit_style", "single"},       {"meter", 4},   {"edit_tags", ordered_json::array()},
                         {"edit_publicity", "published"}};
    // The artist comes before the title, the empty tag array gives an empty cell, and "published"
    // shows as "Yes".
    EXPECT_EQ(edit_row_texts(edit, songs), (EditRow{"1", "A", "T", "n", "Single", "4", "", "Yes"}));

    // Each case below changes its own copy, so only one thing is wrong at a time.
    ordered_json other_song = edit;
    other_song["song_id"] = 8;
    EXPECT_EQ(message_of<std::runtime_error>([&] { return edit_row_texts(other_song, songs); }),
              "edit list: song 8 is not in the reply's songs");
    // The style is capitalised and must be a text, whereas the numeric meter above is accepted.
    ordered_json numeric_style = edit;
    numeric_style["edit_style"] = 1;
    EXPECT_EQ(message_of<service::ReplyError>([&] { return edit_row_texts(numeric_style, songs); }),
              "edit list: \"edit_style\" is number, not a text");
    // These are all seven members of the edit, so none is optional. The loop variable is a
    // std::string because the expected message is built with +, which cannot join two literals.
    for (const std::string member :
         {"edit_display_id", "song_id", "edit_filename", "edit_style", "meter", "edit_tags", "edit_publicity"}) {
        ordered_json missing = edit;
        missing.erase(member);
        EXPECT_THAT(message_of<service::ReplyError>([&] { return edit_row_texts(missing, songs); }),
                    HasSubstr("has no \"" + member + "\" member"));
    }
}

}  // namespace
}  // namespace qel::editlist::test
