#include "ServiceTestSupport.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

namespace qel::service::test {

void ServiceTest::SetUpTestSuite() { demo_ = std::make_unique<DemoService>(); }

void ServiceTest::TearDownTestSuite() { demo_.reset(); }

void ServiceTest::SetUp() {
    demo_->set_failures({});
    demo_->clear_requests();
}

ClientOptions ServiceTest::options() { return options_for(*demo_); }

ClientOptions ServiceTest::options_for(const DemoService& service) {
    ClientOptions options;
    options.service_root = service.root();
    options.extra_ca_file = service.ca_file();
    // Far beyond what a request to the local service takes on the busiest
    // machine, under the sanitizers too; a test that needs a short limit sets its own.
    options.connect_timeout_seconds = 60;
    options.low_speed_seconds = 60;
    return options;
}

ServiceTest::Session ServiceTest::sign_in_demo(QelService& service) {
    const ordered_json reply = service.sign_in(DemoService::demo_account, DemoService::demo_password, make_uuid_v4());
    EXPECT_TRUE(counts_as_success(reply)) << reply.dump();
    demo_->clear_requests();
    return {reply.at("auth_token"), reply.at("account").at("id")};
}

}  // namespace qel::service::test
