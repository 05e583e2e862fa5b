#pragma once

#include "demo/DemoService.h"
#include "service/Credentials.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/TextMemberReply.h"

#include <memory>

namespace qel::test_support {

// A client of an in-process demo service that trusts its certificate
// authority, with the demo account signed in: what the tests of the export
// and the backup start from.
struct DemoClient {
    // `options` gives everything but the root and the extra CA, which are the
    // service's.
    explicit DemoClient(const demo::DemoService& demo, service::ClientOptions options = {});

    // The chart view of the demo account's first edit.
    service::TextMemberReply view_first_edit(const demo::DemoService& demo) const;

    std::unique_ptr<service::HttpsClient> client;
    std::unique_ptr<service::QelService> service;
    service::Credentials credentials;
};

}  // namespace qel::test_support
