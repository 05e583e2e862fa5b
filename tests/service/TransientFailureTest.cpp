// Failures that may pass: the demo service's transient switches, what the
// client's errors tell a caller that tries again, and the one retry rule
// (with_retries) over real requests.
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/ReplyValues.h"
#include "service/Retry.h"
#include "service/Uuid.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace qel::service::test {
namespace {

using namespace std::chrono_literals;
using TransientFailureTest = ServiceTest;

// Three retries as every program makes them, waiting 1, 2 and 4 ms, and at
// most 50 ms whatever Retry-After asks for.
constexpr RetryPolicy quick_retries{3, 1ms, 50ms};

// A failure that may pass whose body is the demo service's JSON refusal.
demo::TransientFailure busy_json(int count, int status) { return {count, status, std::nullopt, false, true}; }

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
    // 500 is in this list while 503 and 504 above are transient, so a 5xx status alone doesn't
    // decide it.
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

TEST_F(TransientFailureTest, AStatusThatMayPassIsTriedAgainWhateverItsBody) {
    // A POST's reply is read as JSON whatever its status, but 429, 502, 503
    // and 504 say "later", even with a JSON body that reads as a refusal.
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    const Credentials credentials{session.auth_token, session.auth_gamer};
    const std::string uuid = make_uuid_v4();
    struct Case {
        const char* name;
        std::string path;
        demo::TransientFailure failure;
        std::function<ordered_json()> request;
        const char* member;  // of the normal reply
    };
    const Case cases[] = {
        {"sign-in, 503 in JSON", "/sign/in", busy_json(1, 503),
         [&] { return service.sign_in(DemoService::demo_account, DemoService::demo_password, uuid); }, "auth_token"},
        {"edit list, 429 in JSON twice", "/edit/list", busy_json(2, 429),
         [&] { return service.list_edits(credentials); }, "charts"},
        {"chart view, 502 in JSON", "/chart/101/view", busy_json(1, 502),
         [&] { return service.view_chart(101, credentials).value(); }, "chart"},
        {"update, 504 as a page",
         "//edit/update/101",
         {3, 504, std::nullopt},
         [&] { return service.update_edit(101, JsonText{R"({"tracks":4,"noteData":[{"version":1}]})"}, credentials); },
         "success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo::Failures failures;
        failures.transient[c.path] = c.failure;
        demo().set_failures(failures);
        demo().clear_requests();
        std::vector<std::string> notices;
        const RetryNotice notice = [&](const ServiceError& failure, std::chrono::milliseconds) {
            notices.emplace_back(failure.what());
        };
        const ordered_json reply = with_retries(quick_retries, notice, c.request);
        EXPECT_TRUE(reply.contains(c.member)) << reply.dump();
        EXPECT_TRUE(counts_as_success(reply)) << reply.dump();
        EXPECT_EQ(notices.size(), static_cast<std::size_t>(c.failure.count));
        EXPECT_EQ(logged().size(), static_cast<std::size_t>(c.failure.count) + 1);
        if (c.failure.json_body && !notices.empty()) {
            EXPECT_THAT(notices[0], HasSubstr("answered HTTP " + std::to_string(c.failure.status)));
        }
    }
}

TEST_F(TransientFailureTest, WhenTheTriesAreUsedUpTheLastReplyIsTakenAsEachKindOfRequestTakesIt) {
    // A POST's last reply is its answer when it is JSON, whatever its status;
    // a page that is not JSON, and a media download's failing status, fail.
    HttpsClient client(options());
    QelService service(client);
    const std::string uuid = make_uuid_v4();
    const auto sign_in = [&] { return service.sign_in(DemoService::demo_account, DemoService::demo_password, uuid); };
    const auto retried_sign_in = [&] { return with_retries(quick_retries, {}, sign_in); };
    const auto retried_download = [&] {
        return with_retries(quick_retries, {}, [&] { return service.download_media("media/3/music.mp3"); });
    };
    const int tries = 1 + quick_retries.retries;

    demo::Failures failures;
    failures.transient["/sign/in"] = busy_json(tries, 503);
    demo().set_failures(failures);
    const ordered_json refusal = retried_sign_in();
    EXPECT_EQ(refusal, ordered_json::parse(demo::busy_json_body));
    EXPECT_FALSE(counts_as_success(refusal));

    failures.transient["/sign/in"] = {tries, 503, std::nullopt};
    demo().set_failures(failures);
    EXPECT_THAT(message_of<ServiceError>(retried_sign_in), HasSubstr("sign-in: reply is not JSON (HTTP 503)"));

    failures.transient = {{"/media/3/music.mp3", {tries, 503, std::nullopt}}};
    demo().set_failures(failures);
    EXPECT_THAT(message_of<ServiceError>(retried_download), HasSubstr("answered HTTP 503"));
    EXPECT_EQ(demo().count_requests(demo::RequestKind::sign_in), 2u * tries);
    EXPECT_EQ(demo().count_requests(demo::RequestKind::media), static_cast<std::size_t>(tries));

    // Any other status is an answer at once, as the service gave it.
    failures.transient.clear();
    failures.error_status["/sign/in"] = 500;
    demo().set_failures(failures);
    demo().clear_requests();
    EXPECT_FALSE(counts_as_success(retried_sign_in()));
    EXPECT_EQ(logged().size(), 1u);
}

TEST_F(TransientFailureTest, RetryAfterIsReadInSecondsAndAsADateAndHonouredUpToTheCap) {
    // An hour asked for either way: the wait is the policy's cap (the
    // policy's own first wait is 1 ms). A date already past asks for nothing.
    HttpsClient client(options());
    QelService service(client);
    const Session session = sign_in_demo(service);
    struct Case {
        const char* name;
        std::string path;
        int seconds;
        bool as_date;
        std::chrono::seconds least, most;  // what the client reads; a date has whole seconds
        std::chrono::milliseconds wait;
    };
    const Case cases[] = {
        {"media, seconds", "/media/3/cover.png", 3600, false, 3600s, 3600s, quick_retries.longest_wait},
        {"media, date", "/media/3/cover.png", 3600, true, 3540s, 3600s, quick_retries.longest_wait},
        {"call, date", "/edit/list", 3600, true, 3540s, 3600s, quick_retries.longest_wait},
        {"media, date past", "/media/3/cover.png", -60, true, 0s, 0s, quick_retries.first_wait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo::Failures failures;
        failures.transient[c.path] = {1, 429, c.seconds, c.as_date};
        demo().set_failures(failures);
        std::optional<std::chrono::seconds> read;
        std::chrono::milliseconds waited{-1};
        const RetryNotice notice = [&](const ServiceError& failure, std::chrono::milliseconds wait) {
            read = failure.retry_after();
            waited = wait;
        };
        with_retries(quick_retries, notice, [&] {
            if (c.path == "/edit/list") return service.list_edits({session.auth_token, session.auth_gamer}).dump();
            return service.download_media(c.path.substr(1));
        });
        if (c.most > 0s) {
            ASSERT_TRUE(read);
            EXPECT_GE(*read, c.least);
            EXPECT_LE(*read, c.most);
        } else {
            EXPECT_FALSE(read);
        }
        EXPECT_EQ(waited, c.wait);
    }
}

}  // namespace
}  // namespace qel::service::test
