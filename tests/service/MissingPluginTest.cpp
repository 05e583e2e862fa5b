// A program whose library search path does not hold the libcurl plugin (this
// test is built without the runpath that points to it): its requests fail as
// service errors that say which file is missing and why.
#include "ThrownError.h"
#include "service/HttpsClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qel::service::test {
namespace {

using qel::test_support::message_of;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(MissingHttpsPluginTest, EveryRequestFailsNamingThePluginAndTheLoadersReason) {
    ClientOptions options;
    options.service_root = "https://127.0.0.1:9";
    HttpsClient client(options);
    const auto expected = AllOf(StartsWith("the media download: cannot load the HTTPS plugin libqel-curl.so: "),
                                HasSubstr("cannot open shared object file"));
    // The second request tries the load again and fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THAT(message_of<ServiceError>([&] { client.get_bytes("/media/1", "the media download"); }), expected);
    EXPECT_THAT(message_of<ServiceError>([&] {
                    client.post_json("/sign/in", {{"a", 1}}, "the sign-in");
                }),
                StartsWith("the sign-in: cannot load the HTTPS plugin libqel-curl.so: "));
    EXPECT_EQ(client.connections_opened(), 0u);
}

}  // namespace
}  // namespace qel::service::test
