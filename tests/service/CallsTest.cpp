// The five calls as they reach the service: paths, body texts with their
// member order, headers, and the effects the program relies on.
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/Replies.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

namespace qel::service::test {
namespace {

using CallsTest = ServiceTest;

// Every test here builds an HttpsClient from options(), wraps it in a QelService, makes its calls
// and then compares the requests in the demo service's log with the expected text. Bodies are
// mostly compared as text rather than as parsed JSON, so member order and spacing count too. Tests
// that need a session call sign_in_demo first and rely on it leaving no request in the log, since
// they then expect only their own. Loops that index into the log clear it for each case, so index
// 0 is that case's first request.
std::string quoted(const ordered_json& value) { return value.dump(); }

TEST_F(CallsTest, SignInSendsItsFieldsInOrderAndReturnsTheCredentials) {
    HttpsClient client(options());
    QelService service(client);
    // Kept in a variable because it differs on each run and has to be spliced into the expected
    // body below.
    const std::string uuid = make_uuid_v4();
    const ordered_json reply = service.sign_in(DemoService::demo_account, DemoService::demo_password, uuid);

    const auto requests = logged();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/sign/in");
    EXPECT_EQ(requests[0].body,
              R"({"account":"demo","password":"demo-password","uuid":")" + uuid + R"(","apiVersion":6})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(requests[0].header("Cookie"));

    EXPECT_TRUE(counts_as_success(reply));
    EXPECT_EQ(reply["account"]["username"], DemoService::demo_username);
    EXPECT_EQ(reply["account"]["id"], DemoService::demo_gamer_id);
    // The newest token the service issued is the one this sign-in must have returned.
    EXPECT_EQ(reply["auth_token"], demo().issued_tokens().back());
}

TEST_F(CallsTest, EmptyOrWrongCredentialsAreSentAsTypedAndRefused) {
    HttpsClient client(options());
    QelService service(client);
    // The last two pairs are correct but for one space, so trimming on either side would turn them
    // into a successful sign-in and fail the test.
    for (const auto& [account, password] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"demo", "wrong"}, {" demo", "demo-password"}, {"demo", "demo-password "}}) {
        demo().clear_requests();
        // A refused sign-in comes back as a reply that does not count as success; it does not
        // throw.
        const ordered_json reply = service.sign_in(account, password, make_uuid_v4());
        EXPECT_FALSE(counts_as_success(reply)) << account << "/" << password;
        // at(0) throws when nothing was logged, so a client that held back empty credentials would
        // fail here.
        const ordered_json sent = logged().at(0).json();
        EXPECT_EQ(sent["account"], account);
        EXPECT_EQ(sent["password"], password);
    }
}

TEST_F(CallsTest, EditListSendsItsFieldsInOrderAndListsOnlyOwnEdits) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    const ordered_json reply = service.list_edits({session.auth_token, session.auth_gamer});

    const auto requests = logged();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/edit/list");
    EXPECT_EQ(requests[0].body, R"({"apiVersion":6,"auth_token":)" + quoted(session.auth_token) +
                                    R"(,"auth_gamer":1001,"gamer_id":1001})");
    EXPECT_EQ(reply["charts"], demo().edits(DemoService::demo_gamer_id));
    for (const auto& edit : reply["charts"])
        EXPECT_TRUE(reply["songs"].contains(std::to_string(edit["song_id"].get<int>()))) << edit.dump();
}

TEST_F(CallsTest, UpdateKeepsTwoLeadingSlashesAndStoresTheChartData) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    const ordered_json chart_data = ordered_json::parse(
        R"({"noteData":[{"version":1},{"beat":[1,1],"track":0},{"beat":[1,2],"track":3,"len":[3,2]}],"tracks":4})");

    const ordered_json reply =
        service.update_edit(104, JsonText{chart_data.dump()}, {session.auth_token, session.auth_gamer});

    const auto requests = logged();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "//edit/update/104");
    EXPECT_EQ(requests[0].body, R"({"chart_data":)" + chart_data.dump() + R"(,"apiVersion":6,"auth_gamer":1001,)" +
                                    R"("auth_token":)" + quoted(session.auth_token) + "}");
    EXPECT_TRUE(counts_as_success(reply)) << reply.dump();
    EXPECT_EQ(demo().stored_chart_data(104), chart_data);
}

TEST_F(CallsTest, ChartViewSendsItsFieldsInOrderAndGivesWhatWasStored) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    const ordered_json chart_data = ordered_json::parse(R"({"noteData":[{"version":1}],"tracks":8})");
    demo().set_chart_data(102, chart_data);

    const TextMemberReply reply = service.view_chart("102", {session.auth_token, session.auth_gamer});

    const auto requests = logged();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/chart/102/view");
    EXPECT_EQ(requests[0].body,
              R"({"apiVersion":6,"auth_gamer":1001,"auth_token":)" + quoted(session.auth_token) + "}");
    EXPECT_EQ(reply.value()["chart"]["id"], 102);
    EXPECT_EQ(reply.value()["song"], demo().songs()["3"]);
    // The chart data stays text, out of the tree.
    EXPECT_FALSE(reply.value().contains("chart_data"));
    EXPECT_EQ(ordered_json::parse(viewed_chart_data_text(reply)), chart_data);
}

TEST_F(CallsTest, MediaPathBytesAUrlCannotCarryArePercentEncoded) {
    HttpsClient client(options());
    QelService service(client);
    struct Case {
        const char* media_path;
        const char* wire_path;
    };
    // A percent sign already in the path is kept: "%20" stays "%20" and does not become "%2520". A
    // non-ASCII letter is encoded byte by byte, so the two UTF-8 bytes C3 A9 become "%C3%A9".
    for (const Case& c :
         {Case{"media/3/My Song.mp3", "/media/3/My%20Song.mp3"}, Case{"media/a?b#c.png", "/media/a%3Fb%23c.png"},
          Case{"media/caf\xC3\xA9.mp3", "/media/caf%C3%A9.mp3"},
          Case{"media/already%20encoded.mp3", "/media/already%20encoded.mp3"}}) {
        demo().clear_requests();
        // A failed download throws, unlike the JSON calls, which return the refusal as a reply.
        // The request was still sent, so its path can be read from the log.
        EXPECT_THROW(service.download_media(c.media_path), ServiceError) << "no such media";
        const auto requests = logged();
        ASSERT_EQ(requests.size(), 1u) << c.media_path;
        EXPECT_EQ(requests[0].path, c.wire_path);
    }
}

TEST_F(CallsTest, MediaIsAPlainGetOfTheRootSlashAndThePathAsText) {
    HttpsClient client(options());
    QelService service(client);
    const ordered_json songs = demo().songs();
    struct Case {
        std::string media_path;
        std::string wire_path;
        std::string bytes;
    };
    // The root slash is put before the path without looking at how the path starts, hence the two
    // slashes expected for song 12.
    for (const Case& c : {Case{songs["3"]["music"], "/media/3/music.mp3", demo().music_bytes()},
                          Case{songs["3"]["cover"], "/media/3/cover.png", demo().cover_bytes()},
                          Case{songs["12"]["music"], "//media/12/music.mp3", demo().music_bytes()}}) {
        demo().clear_requests();
        EXPECT_EQ(service.download_media(c.media_path), c.bytes) << c.media_path;
        const auto requests = logged();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, c.wire_path);
        EXPECT_EQ(requests[0].body, "");
        EXPECT_FALSE(requests[0].header("Cookie"));
    }
}

TEST_F(CallsTest, IdsOfEitherFormGiveTheSamePath) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    for (const ordered_json& id : {ordered_json(101), ordered_json("101"), ordered_json(101u), ordered_json(101.0)})
        EXPECT_EQ(service.view_chart(id, {session.auth_token, session.auth_gamer}).value()["chart"]["id"], 101)
            << id.dump();
    for (const auto& request : logged()) EXPECT_EQ(request.path, "/chart/101/view");
}

// A text id is one path segment whatever it holds: no byte of it can add a
// segment, climb with "..", start a query or fragment, or end the request line.
TEST_F(CallsTest, ATextIdIsOnePercentEncodedPathSegment) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    struct Case {
        std::string id;
        std::string segment;
    };
    const std::vector<Case> cases = {
        {"..", "%2E%2E"},           {".", "%2E"},
        {"x?y", "x%3Fy"},           {"a/b", "a%2Fb"},
        {"a#b", "a%23b"},           {"x\r\nHost: evil", "x%0D%0AHost%3A%20evil"},
        {"50%", "50%25"},           {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},
        {"a.b-c_d~e", "a.b-c_d~e"}, {"...", "..."},
    };
    for (const Case& c : cases) {
        demo().clear_requests();
        // The demo service knows no such edit: the reply is its JSON 404.
        EXPECT_FALSE(counts_as_success(service.view_chart(c.id, {session.auth_token, session.auth_gamer}).value()));
        EXPECT_FALSE(
            counts_as_success(service.update_edit(c.id, JsonText{"{}"}, {session.auth_token, session.auth_gamer})));
        const auto requests = logged();
        ASSERT_EQ(requests.size(), 2u) << c.segment;
        EXPECT_EQ(requests[0].path, "/chart/" + c.segment + "/view");
        EXPECT_EQ(requests[1].path, "//edit/update/" + c.segment);
        EXPECT_FALSE(requests[0].header("evil")) << c.segment;
    }
    EXPECT_EQ(id_path_segment(ordered_json(-7)), "-7");
    EXPECT_EQ(id_path_segment(ordered_json(12.0)), "12");
}

}  // namespace
}  // namespace qel::service::test
