// Failures that may pass: the demo service's transient switches, and what the
// client's errors tell a caller that tries again.
#include "ServiceTestSupport.h"

namespace qel::service::test {
namespace {

using TransientFailureTest = ServiceTest;

TEST_F(TransientFailureTest, FailuresComeBeforeTheNormalReplyAndSayWhetherToRetry) {
    struct Case {
        const char* name;
        std::string path;
        demo::TransientFailure failure;
        long status;  // of the failure the client reports
        std::optional<std::chrono::seconds> retry_after;
    };
    const Case cases[] = {
        {"503 twice", "/media/3/music.mp3", {2, 503, std::nullopt}, 503, std::nullopt},
        {"429 with Retry-After", "/media/3/cover.png", {1, 429, 7}, 429, std::chrono::seconds(7)},
        {"connection cut", "/media/3/music.mp3", {1, 0, std::nullopt}, 200, std::nullopt},
        {"504 on a call", "/edit/list", {1, 504, std::nullopt}, 504, std::nullopt},
    };
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo::Failures failures;
        failures.transient[c.path] = c.failure;
        demo().set_failures(failures);
        const auto request = [&] {
            if (c.path == "/edit/list") return service.list_edits({session.auth_token, session.auth_gamer}).dump();
            return service.download_media(c.path.substr(1));
        };
        for (int i = 0; i < c.failure.count; ++i) {
            try {
                request();
                ADD_FAILURE() << "request " << i << " did not fail";
            } catch (const ServiceError& error) {
                EXPECT_TRUE(error.is_transient()) << error.what();
                EXPECT_EQ(error.http_status(), c.status) << error.what();
                EXPECT_EQ(error.retry_after(), c.retry_after) << error.what();
            }
        }
        EXPECT_NO_THROW(request());
        EXPECT_EQ(demo().failures().transient.at(c.path).count, 0);
    }
}

TEST_F(TransientFailureTest, OtherFailuresAreNotTransient) {
    HttpsClient client(options());
    QelService service(client);
    for (int status : {403, 404, 500}) {
        demo::Failures failures;
        failures.error_status["/media/3/cover.png"] = status;
        demo().set_failures(failures);
        try {
            service.download_media("media/3/cover.png");
            ADD_FAILURE() << status << " did not fail";
        } catch (const ServiceError& error) {
            EXPECT_FALSE(error.is_transient()) << error.what();
            EXPECT_EQ(error.http_status(), status);
        }
    }
}

}  // namespace
}  // namespace qel::service::test
