// A reply read as a tree but for one member kept as its text: the chart view
// and its chart data.
#include "ThrownError.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/TextMemberReply.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// Random replies, written with random blanks, keys now and then with escapes,
// and texts full of quotes, backslashes and brackets: the member's text always
// reads as the full parse's member, and the tree is the full parse without it.
class RandomReply {
public:
    explicit RandomReply(unsigned seed) : random_(seed) {}

    std::string object_text(int depth, bool top) {
        std::vector<std::string> members;
        for (int i = pick(0, 4); i > 0; --i) members.push_back(member("m" + std::to_string(i) + "_x", depth));
        // "chart_data" anywhere among them: in the top object mostly once, now
        // and then twice or not at all; in a deeper one now and then.
        const int copies = top ? (pick(0, 5) == 0 ? 2 : pick(0, 3) > 0) : pick(0, 3) == 0;
        for (int i = 0; i < copies; ++i) {
            const auto at = members.begin() + pick(0, static_cast<int>(members.size()));
            members.insert(at, member("chart_data", depth));
        }
        std::string text = "{" + blank();
        for (std::size_t i = 0; i < members.size(); ++i) text += (i > 0 ? "," + blank() : "") + members[i];
        return text + "}";
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string blank() {
        static const char* const blanks[] = {"", "", " ", "\n\t ", "\r\n"};
        return blanks[pick(0, 4)];
    }

    std::string member(const std::string& name, int depth) {
        return key(name) + blank() + ":" + blank() + value_text(depth + 1) + blank();
    }

    std::string key(const std::string& name) {
        std::string text = ordered_json(name).dump();
        const std::size_t underscore = text.find('_');
        if (pick(0, 3) == 0) text.replace(underscore, 1, "\\u005f");
        return text;
    }

    std::string value_text(int depth) {
        static const char* const scalars[] = {"0",    "-12",   "3.5e-2",     "18446744073709551615", "true",
                                              "null", R"("")", R"("}\"{[")", R"("a,b]\\")",          R"("\u00e9\/")"};
        const int kind = depth > 4 ? 0 : pick(0, 2);
        if (kind == 1) return object_text(depth, false);
        if (kind == 2) {
            std::string text = "[" + blank();
            for (int i = pick(0, 3); i > 0; --i) text += value_text(depth + 1) + blank() + (i > 1 ? "," : "");
            return text + "]";
        }
        return scalars[pick(0, 9)];
    }

    std::mt19937 random_;
};

TEST(TextMemberReply, RandomRepliesGiveTheMemberAndTheRestAsAFullParseDoes) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        const std::string body = RandomReply(seed).object_text(0, true);
        SCOPED_TRACE(body);
        const TextMemberReply reply = read_chart_view(body);
        ordered_json whole = ordered_json::parse(body);
        ASSERT_EQ(reply.member_text().has_value(), whole.contains("chart_data"));
        if (reply.member_text()) {
            EXPECT_EQ(ordered_json::parse(*reply.member_text()), whole.at("chart_data"));
        }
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
