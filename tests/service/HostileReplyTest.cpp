// Replies that nest too deep, decode too large or lack members: clear errors
// naming the call, never a crash or a library code.
#include <nlohmann/json.hpp>
#include "JsonReply.h"
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/ReplyRecord.h"
#include "service/TextMemberReply.h"
#include "service/Uuid.h"

namespace qel::service::test {
namespace {

using HostileReplyTest = ServiceTest;

TEST_F(HostileReplyTest, AReplyNested100000DeepIsRefusedNamingTheCall) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    struct Case {
        std::string path;
        std::string pointer;
        std::string call;
    };
    const std::vector<Case> cases = {
        {"/sign/in", "/auth_token", "sign-in"},
        {"/sign/in", "/account/id", "sign-in"},
        {"/edit/list", "/songs", "edit list"},
        {"/edit/list", "/charts/0/meter", "edit list"},
        {"/chart/101/view", "/chart_data", "chart view"},
        {"/chart/101/view", "/song/timing_offset_ms", "chart view"},
        {"/chart/101/view", "/chart/edit_filename", "chart view"},
    };
    for (const Case& c : cases) {
        demo::Failures failures;
        failures.deep_member[c.path] = {c.pointer, 100000};
        demo().set_failures(failures);
        const std::string message = message_of<ServiceError>([&] {
            if (c.path == "/sign/in")
                service.sign_in("demo", "demo-password", make_uuid_v4());
            else if (c.path == "/edit/list")
                service.list_edits({session.auth_token, session.auth_gamer});
            else
                service.view_chart(101, {session.auth_token, session.auth_gamer});
        });
        EXPECT_EQ(message, c.call + ": reply nests arrays and objects more than 256 levels deep (HTTP 200)")
            << c.pointer;
    }
}

TEST_F(HostileReplyTest, NestingUpToTheLimitIsRead) {
    HttpsClient client(options());
    QelService service(client);
    demo::Failures failures;
    // The member sits one level below the reply object: 255 more arrays make 256.
    failures.deep_member["/sign/in"] = {"/auth_token", 255};
    demo().set_failures(failures);
    const ordered_json reply = service.sign_in("demo", "demo-password", make_uuid_v4());
    EXPECT_TRUE(reply.at("auth_token").is_array());
    failures.deep_member["/sign/in"] = {"/auth_token", 256};
    demo().set_failures(failures);
    EXPECT_THROW(service.sign_in("demo", "demo-password", make_uuid_v4()), ServiceError);
}

TEST_F(HostileReplyTest, AGzipReplyDecodingBeyondTheJsonCapIsRefused) {
    // The service makes and codes 64 MiB before it sends a byte: on a busy
    // machine, under the sanitizers, that may take longer than the shared
    // stall limit. The test is about the cap, so it waits as long as that takes.
    ClientOptions patient = options();
    patient.low_speed_seconds = 600;
    HttpsClient client(patient);
    QelService service(client);
    demo::Failures failures;
    failures.huge_json["/edit/list"] = 64u * 1024u * 1024u + 1024u;  // a few hundred kB on the wire
    demo().set_failures(failures);
    const std::string message = message_of<ServiceError>([&] { service.list_edits({"token", 1001}); });
    EXPECT_THAT(message,
                HasSubstr("edit list: reply from " + demo().root() + "/edit/list is larger than 67108864 bytes"));

    // Below the cap the same kind of reply is read.
    failures.huge_json["/edit/list"] = 1024u * 1024u;
    demo().set_failures(failures);
    EXPECT_GT(service.list_edits({"token", 1001}).size(), 100000u);
}

TEST(JsonNestingDepth, CountsBracketsOutsideStringsOnly) {
    struct Case {
        const char* text;
        int depth;
    };
    for (const Case& c : {Case{"1", 0},
                          {"[]", 1},
                          {"[[],{\"a\":[1]}]", 3},
                          {"\"[[[[\"", 0},
                          {"[\"\\\"[[[\"]", 1},
                          {"[\"\\\\\",[[]]]", 3},
                          {"]]][", 1},
                          {"{\"a\":{\"b\":{}}}", 3}})
        EXPECT_EQ(json_nesting_depth(c.text, 1000), c.depth) << c.text;
    EXPECT_THROW(parse_json_reply(std::string(300, '[') + std::string(300, ']'), "x", 200), ServiceError);
    EXPECT_EQ(parse_json_reply(std::string(256, '[') + std::string(256, ']'), "x", 200).size(), 1u);
}

TEST(ReplyRecord, NamesTheCallAndTheMemberInWords) {
    const ordered_json reply = ordered_json::parse(R"({"chart":{"meter":5},"songs":[],"title":7})");
    const ReplyRecord record(reply, "chart view", "the reply");
    EXPECT_EQ(message_of<ReplyError>([&] { record.at("song"); }), "chart view: the reply has no \"song\" member");
    EXPECT_EQ(message_of<ReplyError>([&] { record.record("songs"); }), "chart view: \"songs\" is not an object");
    EXPECT_EQ(message_of<ReplyError>([&] { record.array("chart"); }), "chart view: \"chart\" is not an array");
    EXPECT_EQ(message_of<ReplyError>([&] { record.text("title"); }), "chart view: \"title\" is not text");
    EXPECT_EQ(message_of<ReplyError>([&] { record.record("chart").at("edit_style"); }),
              "chart view: the \"chart\" record has no \"edit_style\" member");
    EXPECT_EQ(message_of<ReplyError>([&] { ReplyRecord(ordered_json::array(), "edit list", "the reply").at("songs"); }),
              "edit list: the reply is not an object");
    EXPECT_EQ(record.record("chart").at("meter"), 5);
    EXPECT_TRUE(record.has("songs"));
    EXPECT_FALSE(record.has("song"));
}

}  // namespace
}  // namespace qel::service::test
