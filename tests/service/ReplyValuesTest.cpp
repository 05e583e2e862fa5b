// The success test, id texts and the sign-in uuid.
#include "service/QelService.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

#include <gtest/gtest.h>

#include <bitset>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

namespace qel::service {
namespace {

TEST(CountsAsSuccess, RefusesFalsyValuesAndAcceptsEverythingElse) {
    struct Case {
        const char* success;
        bool expected;
    };
    for (const Case& c :
         {Case{"false", false}, {"null", false},   {"0", false},        {"0.0", false},
          {"-0.0", false},      {"\"\"", false},   {"[]", false},       {"{}", false},
          {"true", true},       {"1", true},       {"-1", true},        {"0.5", true},
          {"1e-300", true},     {"\"0\"", true},   {"\"false\"", true}, {"\" \"", true},
          {"[0]", true},        {"[false]", true}, {"{\"a\":0}", true}, {"18446744073709551615", true}}) {
        const ordered_json reply = ordered_json::parse(std::string(R"({"success":)") + c.success + "}");
        EXPECT_EQ(counts_as_success(reply), c.expected) << c.success;
    }
    EXPECT_FALSE(counts_as_success(ordered_json{{"success", 0u}}));
}

TEST(CountsAsSuccess, AReplyWithoutSuccessIsAnErrorNamingTheMember) {
    for (const char* reply : {R"({"succes":true})", R"({})", R"([true])", R"("success")", "null"}) {
        try {
            counts_as_success(ordered_json::parse(reply));
            ADD_FAILURE() << "no error for " << reply;
        } catch (const ServiceError& error) {
            EXPECT_NE(std::string(error.what()).find("success"), std::string::npos) << error.what();
        }
    }
}

TEST(IdText, GivesTextsUnchangedAndWholeNumbersAsDigits) {
    EXPECT_EQ(id_text("101"), "101");
    EXPECT_EQ(id_text("a b/c"), "a b/c");
    EXPECT_EQ(id_text(""), "");
    EXPECT_EQ(id_text(101), "101");
    EXPECT_EQ(id_text(-7), "-7");
    EXPECT_EQ(id_text(18446744073709551615u), "18446744073709551615");
    EXPECT_EQ(id_text(ordered_json::parse("9007199254740993")), "9007199254740993");
    EXPECT_EQ(id_text(12.0), "12");
    for (const ordered_json& bad : {ordered_json(1.5), ordered_json(true), ordered_json(nullptr),
                                    ordered_json::array({1}), ordered_json::object(), ordered_json(1e300)})
        EXPECT_THROW(id_text(bad), ServiceError) << bad.dump();
}

TEST(Uuid, IsAFreshLowercaseVersion4InCanonicalForm) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    std::bitset<128> ever_set, ever_clear;
    for (int i = 0; i < 2000; ++i) {
        const std::string uuid = make_uuid_v4();
        ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
        std::size_t bit = 0;
        for (char c : uuid) {
            if (c == '-') continue;
            const int nibble = c <= '9' ? c - '0' : c - 'a' + 10;
            for (int b = 3; b >= 0; --b, ++bit) ((nibble >> b) & 1 ? ever_set : ever_clear).set(bit);
        }
    }
    EXPECT_EQ(seen.size(), 2000u);
    // Every bit but the six fixed ones (version 0100, variant 10) takes both values.
    const std::bitset<128> both = ever_set & ever_clear;
    EXPECT_EQ(both.count(), 122u);
}

}  // namespace
}  // namespace qel::service
