#pragma once

#include "ThrownError.h"
#include "demo/DemoService.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qel::service::test {

using demo::DemoService;
using qel::test_support::message_of;
using ::testing::HasSubstr;
using ::testing::Not;

// Tests share one demo service per suite; each test starts with no failure
// switch and an empty request log.
class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static DemoService& demo() { return *demo_; }
    // Options of a client of the shared demo service that trusts its CA.
    static ClientOptions options();
    static ClientOptions options_for(const DemoService& service);

    struct Session {
        ordered_json auth_token;
        ordered_json auth_gamer;
    };
    // Signs the demo account in and clears the request log.
    static Session sign_in_demo(QelService& service);

    // The requests logged since the last clear, in order.
    static std::vector<demo::LoggedRequest> logged() { return demo_->requests(); }

private:
    static inline std::unique_ptr<DemoService> demo_;
};

}  // namespace qel::service::test
