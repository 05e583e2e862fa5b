// A reply read as a tree but for one member kept as its text: the chart view
// and its chart data.
#include "ThrownError.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/TextMemberReply.h"

#include <gtest/gtest.h>

namespace qel::service {
namespace {

using test_support::message_of;

// The member's text is found wherever and however it is written, and the
// tree is the whole reply without it, as a full parse would give it.
TEST(TextMemberReply, KeepsTheLastTopLevelMemberAsItsTextAndTheRestAsATree) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {R"({"success":true,"chart_data":{"noteData":[{}],"tracks":4},"song":{}})", R"({"noteData":[{}],"tracks":4})"},
        {"{ \"chart_data\" :\n [1, 2] ,\t\"b\":2}", "[1, 2]"},
        // Brackets and escaped quotes inside strings, before the member and in it.
        {R"({"x":"}\"{[","chart_data":{"s":"]\"}","t":["\\"]},"y":[]})", R"({"s":"]\"}","t":["\\"]})"},
        {R"({"chart_data":-1.5e3})", "-1.5e3"},
        {R"({"chart_data":null  })", "null"},
        {R"({"a":[],"chart_data":"text, with a comma"})", R"("text, with a comma")"},
        {R"({"chart\u005fdata":[0]})", "[0]"},  // the key written with an escape
        // Only the top object's member of that very name.
        {R"({"x":{"chart_data":1},"chart_data_2":2,"chart_data":3})", "3"},
        {R"({"chart_data":1,"chart_data":[2]})", "[2]"},  // the last one counts, as in a tree
        {"\xEF\xBB\xBF {\"chart_data\":true}", "true"},  // after a byte order mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const TextMemberReply reply = read_chart_view(c.body);
        ASSERT_TRUE(reply.member_text());
        EXPECT_EQ(*reply.member_text(), c.text);
        EXPECT_EQ(viewed_chart_data_text(reply), c.text);
        ordered_json whole = ordered_json::parse(c.body);
        EXPECT_EQ(ordered_json::parse(*reply.member_text()), whole.at("chart_data"));
        whole.erase("chart_data");
        EXPECT_EQ(reply.value(), whole);
    }
}

TEST(TextMemberReply, AReplyWithoutTheMemberSaysSoNamingTheCall) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"({"chart":{},"song":{}})", "chart view: the reply has no \"chart_data\" member"},
        {R"({"x":{"chart_data":1}})", "chart view: the reply has no \"chart_data\" member"},
        {R"([{"chart_data":1}])", "chart view: the reply is not an object"},
        {R"("chart_data")", "chart view: the reply is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const TextMemberReply reply = read_chart_view(c.body);
        EXPECT_FALSE(reply.member_text());
        EXPECT_EQ(reply.value(), ordered_json::parse(c.body));
        EXPECT_EQ(message_of<ReplyError>([&] { viewed_chart_data_text(reply); }), c.message);
    }
}

// The member is checked as JSON with the rest, though no tree is built of it.
TEST(TextMemberReply, AFaultInsideTheMemberFailsTheReplyAsAFaultAnywhereElse) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const struct {
        std::string body;
        std::string message;
    } cases[] = {
        {R"({"chart_data":{"noteData":[1,}})", "chart view: reply is not JSON (HTTP 502)"},
        {R"({"chart_data":{"noteData":[]} "x":1})", "chart view: reply is not JSON (HTTP 502)"},
        {R"({"chart_data":1e999})", "chart view: reply is not JSON (HTTP 502)"},
        {R"({"chart_data":)" + deep + "}",
         "chart view: reply nests arrays and objects more than 256 levels deep (HTTP 502)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        EXPECT_EQ(message_of<ServiceError>([&] { read_chart_view(c.body, 502); }), c.message);
    }
}

}  // namespace
}  // namespace qel::service
