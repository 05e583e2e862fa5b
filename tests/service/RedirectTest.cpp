// Redirects: followed to https only, a bounded number, and a POST resent only
// within the service root's origin.
#include "ServiceTestSupport.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

namespace qel::service::test {
namespace {

using demo::RedirectTarget;
using RedirectTest = ServiceTest;

TEST_F(RedirectTest, APostIsResentWithinTheSameOrigin) {
    HttpsClient client(options());
    QelService service(client);
    for (int status : {307, 308}) {
        demo::Failures failures;
        failures.redirects["/sign/in"] = {RedirectTarget::same_origin, status, ""};
        demo().set_failures(failures);
        demo().clear_requests();
        EXPECT_TRUE(counts_as_success(service.sign_in("demo", "demo-password", make_uuid_v4())));
        const auto requests = logged();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].method, "POST");
        EXPECT_EQ(requests[1].path, "/redirected/sign/in");
        EXPECT_EQ(requests[1].body, requests[0].body);
    }
}

TEST_F(RedirectTest, APostIsNotResentToAnotherOrigin) {
    HttpsClient client(options());
    QelService service(client);
    for (int status : {307, 308}) {
        demo::Failures failures;
        failures.redirects["/sign/in"] = {RedirectTarget::other_origin, status, ""};
        demo().set_failures(failures);
        demo().clear_requests();
        const std::string message =
            message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); });
        EXPECT_THAT(message, HasSubstr("sign-in"));
        EXPECT_THAT(message, HasSubstr("another origin"));
        EXPECT_EQ(logged().size(), 1u);  // the other origin is this same server: it saw nothing more
    }
}

TEST_F(RedirectTest, MovedOrSeeOtherTurnsAPostIntoAGetWithoutBody) {
    HttpsClient client(options());
    QelService service(client);
    for (int status : {301, 302, 303}) {
        demo::Failures failures;
        failures.redirects["/sign/in"] = {RedirectTarget::other_origin, status, ""};
        demo().set_failures(failures);
        demo().clear_requests();
        // The GET lands on no call: the reply is the media 404 text.
        EXPECT_EQ(message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); }),
                  "sign-in: reply is not JSON (HTTP 404)");
        const auto requests = logged();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].method, "GET");
        EXPECT_EQ(requests[1].body, "");
        EXPECT_EQ(requests[1].header("Host"), "localhost:" + std::to_string(demo().port()));
    }
}

TEST_F(RedirectTest, ARedirectToPlainHttpIsRefused) {
    HttpsClient client(options());
    QelService service(client);
    for (const std::string path : {"/sign/in", "/media/3/music.mp3"}) {
        for (int status : {302, 307}) {
            demo::Failures failures;
            failures.redirects[path] = {RedirectTarget::plain_http, status, ""};
            demo().set_failures(failures);
            demo().clear_requests();
            const std::string message = message_of<ServiceError>([&] {
                if (path == "/sign/in")
                    service.sign_in("demo", "demo-password", make_uuid_v4());
                else
                    service.download_media("media/3/music.mp3");
            });
            EXPECT_THAT(message, HasSubstr("not https"));
            EXPECT_EQ(logged().size(), 1u);
        }
    }
}

TEST_F(RedirectTest, MediaFollowsRedirectsToAnyHttpsOrigin) {
    HttpsClient client(options());
    QelService service(client);
    demo::Failures failures;
    failures.redirects["/media/3/music.mp3"] = {RedirectTarget::other_origin, 302, ""};
    failures.redirects["/redirected/media/3/music.mp3"] = {RedirectTarget::same_origin, 301, ""};
    demo().set_failures(failures);
    EXPECT_EQ(service.download_media("media/3/music.mp3"), demo().music_bytes());
    const auto requests = logged();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].path, "/redirected/redirected/media/3/music.mp3");
}

TEST_F(RedirectTest, TheNumberOfRedirectsIsBounded) {
    ClientOptions bounded = options();
    bounded.max_redirects = 3;
    HttpsClient client(bounded);
    QelService service(client);
    demo::Failures failures;
    failures.redirects["/media/3/cover.png"] = {RedirectTarget::same_origin, 302, "/media/3/cover.png"};
    demo().set_failures(failures);
    const std::string message = message_of<ServiceError>([&] { service.download_media("media/3/cover.png"); });
    EXPECT_THAT(message, HasSubstr("more than 3 redirects"));
    EXPECT_EQ(logged().size(), 4u);
}

// A signed media URL carries its secret in the query: a failure after the
// redirect names the hop's origin and path only, never its query, fragment
// or user info.
TEST_F(RedirectTest, AFailedHopIsNamedWithoutQueryFragmentOrUserInfo) {
    std::string closed_port;
    {
        DemoService gone;
        closed_port = std::to_string(gone.port());
    }
    const std::string here = std::to_string(demo().port());
    struct Case {
        std::string location;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"https://127.0.0.1:" + here + "/signed/music.mp3?X-Signature=SECRET-q&X-Expires=1#SECRET-f",
         "https://127.0.0.1:" + here + "/signed/music.mp3 answered HTTP 404"},
        {"https://user:SECRET-pw@127.0.0.1:" + closed_port + "/signed/music.mp3?sig=SECRET-q",
         "request to https://127.0.0.1:" + closed_port + "/signed/music.mp3 failed"},
    };
    HttpsClient client(options());
    QelService service(client);
    for (const Case& c : cases) {
        demo::Failures failures;
        failures.redirects["/media/3/music.mp3"] = {RedirectTarget::same_origin, 302, c.location};
        demo().set_failures(failures);
        const std::string message = message_of<ServiceError>([&] { service.download_media("media/3/music.mp3"); });
        EXPECT_THAT(message, HasSubstr("media download: " + c.named));
        EXPECT_THAT(message, Not(HasSubstr("SECRET")));
        EXPECT_THAT(message, Not(HasSubstr("user")));
    }
}

}  // namespace
}  // namespace qel::service::test
