// How replies are read: JSON whatever the status, error statuses of media,
// content codings and their size cap, waiting, and no cookies kept.
#include "RawGet.h"
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

namespace qel::service::test {
namespace {

using TransferTest = ServiceTest;

TEST_F(TransferTest, AReplyThatIsNotJsonNamesTheCallAndStatus) {
    demo::Failures failures;
    failures.not_json = {"/sign/in"};
    demo().set_failures(failures);
    HttpsClient client(options());
    QelService service(client);
    EXPECT_EQ(message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); }),
              "sign-in: reply is not JSON (HTTP 502)");

    // A number no double can hold is as unreadable as a syntax error.
    failures.not_json.clear();
    failures.canned["/sign/in"] = demo::CannedReply{200, "application/json", R"({"success": 1e999})"};
    demo().set_failures(failures);
    EXPECT_EQ(message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); }),
              "sign-in: reply is not JSON (HTTP 200)");
}

TEST_F(TransferTest, JsonIsReadWhateverTheStatus) {
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    demo::Failures failures;
    failures.error_status["/edit/list"] = 500;
    demo().set_failures(failures);
    const ordered_json reply = service.list_edits({session.auth_token, session.auth_gamer});
    EXPECT_FALSE(counts_as_success(reply));
    EXPECT_EQ(reply["error"], "HTTP 500 from the demo service");
    // A wrong token is answered 403 with JSON as well.
    demo().set_failures({});
    EXPECT_FALSE(counts_as_success(service.list_edits({"not-a-token", session.auth_gamer})));
}

TEST_F(TransferTest, MediaErrorStatusesFailNamingTheCallAndStatus) {
    HttpsClient client(options());
    QelService service(client);
    for (int status : {400, 404, 500, 599}) {
        demo::Failures failures;
        failures.error_status["/media/3/cover.png"] = status;
        demo().set_failures(failures);
        const std::string message = message_of<ServiceError>([&] { service.download_media("media/3/cover.png"); });
        EXPECT_THAT(message, HasSubstr("media download"));
        EXPECT_THAT(message, HasSubstr("HTTP " + std::to_string(status)));
    }
    EXPECT_THROW(service.download_media("media/3/nothing.mp3"), ServiceError);
    // Below 400 is a body like any other.
    demo::Failures canned;
    canned.canned["/media/3/cover.png"] = {399, "text/plain", "odd but fine"};
    demo().set_failures(canned);
    EXPECT_EQ(service.download_media("media/3/cover.png"), "odd but fine");
}

TEST_F(TransferTest, GzipCodingIsUndone) {
    demo::Failures failures;
    failures.gzip = true;
    demo().set_failures(failures);
    // The server really sends gzip (checked without our client).
    const RawReply raw = raw_get(demo().root() + "/media/3/music.mp3", demo().ca_file());
    ASSERT_GE(raw.body.size(), 2u);
    EXPECT_EQ(raw.body.substr(0, 2), "\x1f\x8b");

    HttpsClient client(options());
    QelService service(client);
    EXPECT_EQ(service.download_media("media/3/music.mp3"), demo().music_bytes());
    const ordered_json reply = service.sign_in("demo", "demo-password", make_uuid_v4());
    EXPECT_TRUE(counts_as_success(reply));
    EXPECT_THAT(logged().at(0).header("Accept-Encoding").value_or(""), HasSubstr("gzip"));
}

TEST_F(TransferTest, TheDecodedSizeIsCapped) {
    constexpr std::size_t cap = 12000;
    ASSERT_GT(demo().music_bytes().size(), cap);
    ASSERT_LT(demo().cover_bytes().size(), cap);
    ClientOptions capped = options();
    capped.max_body_bytes = cap;
    HttpsClient client(capped);
    QelService service(client);
    for (bool gzip : {false, true}) {  // coded, the music is a few hundred bytes on the wire
        demo::Failures failures;
        failures.gzip = gzip;
        demo().set_failures(failures);
        const std::string message = message_of<ServiceError>([&] { service.download_media("media/3/music.mp3"); });
        EXPECT_THAT(message, HasSubstr("media download"));
        EXPECT_THAT(message, HasSubstr("larger than 12000 bytes"));
        EXPECT_EQ(service.download_media("media/3/cover.png"), demo().cover_bytes());
    }
}

TEST_F(TransferTest, TheHooksOfARequestRunWhileItWaitsAndMayEndIt) {
    // The reply is held back until the wait hook has run three times.
    demo::Failures failures;
    failures.held_paths = {"/media/3/cover.png"};
    demo().set_failures(failures);
    HttpsClient client(options());
    QelService service(client);
    int calls = 0;
    std::uint64_t last_received = 0, last_total = 0;
    RequestHooks counting;
    counting.on_wait = [&] {
        if (++calls == 3) demo().release_held_replies();
    };
    counting.on_progress = [&](std::uint64_t received, std::uint64_t total) {
        last_received = received;
        last_total = total;
    };
    EXPECT_EQ(service.download_media("media/3/cover.png", counting), demo().cover_bytes());
    EXPECT_GE(calls, 3);
    EXPECT_LE(last_received, demo().cover_bytes().size());
    EXPECT_TRUE(last_total == 0 || last_total == demo().cover_bytes().size()) << last_total;

    // The hooks belong to the one request: the next one runs without them.
    const int calls_before = calls;
    EXPECT_EQ(service.download_media("media/3/cover.png"), demo().cover_bytes());
    EXPECT_EQ(calls, calls_before);

    struct Stop {};
    RequestHooks stopping;
    stopping.on_wait = [] { throw Stop{}; };
    demo().set_failures(failures);  // held again: the request is still waiting when the hook runs
    EXPECT_THROW(service.download_media("media/3/cover.png", stopping), Stop);
    demo().release_held_replies();
}

TEST_F(TransferTest, ADeadServiceIsGivenUpAfterTheLowSpeedTime) {
    demo::Failures failures;
    failures.held_paths = {"/media/3/cover.png"};  // no byte of the reply comes
    demo().set_failures(failures);
    ClientOptions impatient = options();
    impatient.low_speed_seconds = 1;
    HttpsClient client(impatient);
    QelService service(client);
    const std::string message = message_of<ServiceError>([&] { service.download_media("media/3/cover.png"); });
    demo().release_held_replies();
    EXPECT_THAT(message, HasSubstr("media download"));
    EXPECT_THAT(message, HasSubstr("Timeout"));
}

TEST_F(TransferTest, CookiesSetByTheServerAreNeverSentBack) {
    demo::Failures failures;
    failures.set_cookie = true;
    demo().set_failures(failures);
    // The server does set one: a client with a cookie engine returns it.
    raw_get(demo().root() + "/media/3/cover.png", demo().ca_file(), 2, true);
    ASSERT_TRUE(logged().at(1).header("Cookie"));
    demo().clear_requests();

    HttpsClient client(options());
    QelService service(client);
    const ordered_json reply = service.sign_in("demo", "demo-password", make_uuid_v4());
    service.list_edits({reply["auth_token"], reply["account"]["id"]});
    service.download_media("media/3/cover.png");
    service.download_media("media/3/cover.png");
    const auto requests = logged();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& request : requests) EXPECT_FALSE(request.header("Cookie")) << request.path;
}

}  // namespace
}  // namespace qel::service::test
