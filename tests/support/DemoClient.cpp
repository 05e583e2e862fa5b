/*
 * Connects a client to a running demo service and signs in over it. The root and CA must be in the
 * options before they are moved into the client, the service is built on that client, and the
 * sign-in needs both.
 */
#include "DemoClient.h"

#include "service/Replies.h"
#include "service/Uuid.h"

#include <nlohmann/json.hpp>

namespace qel::test_support {

DemoClient::DemoClient(const demo::DemoService& demo, service::ClientOptions options) {
    options.service_root = demo.root();
    options.extra_ca_file = demo.ca_file();
    client = std::make_unique<service::HttpsClient>(std::move(options));
    service = std::make_unique<service::QelService>(*client);
    credentials = service::signed_in_credentials(
        service->sign_in(demo::DemoService::demo_account, demo::DemoService::demo_password, service::make_uuid_v4()));
}

service::TextMemberReply DemoClient::view_first_edit(const demo::DemoService& demo) const {
    // at(0) throws when the demo account has no edits, before any chart is asked for.
    return service->view_chart(demo.edits(demo::DemoService::demo_gamer_id).at(0).at("id"), credentials);
}

}  // namespace qel::test_support
