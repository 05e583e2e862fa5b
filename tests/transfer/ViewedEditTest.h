#pragma once

#include "DemoClient.h"
#include "TempFolder.h"
#include "demo/DemoService.h"
#include "service/QelService.h"
#include "service/TextMemberReply.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qel::transfer {

// Tests that export the chart view of the demo account's first edit, from an
// in-process demo service that the suite shares: each test starts with no
// failure switched on, a signed-in client and that view.
class ViewedEditTest : public test_support::TempFolderTest {
protected:
    // For the suite's SetUpTestSuite.
    static void start_demo(demo::DemoOptions options = {}) { demo_ = std::make_unique<demo::DemoService>(options); }
    static void TearDownTestSuite() { demo_.reset(); }

    void SetUp() override {
        demo_->set_failures({});
        signed_in = std::make_unique<test_support::DemoClient>(*demo_);
        service = signed_in->service.get();
        view.emplace(signed_in->view_first_edit(*demo_));
    }

    static inline std::unique_ptr<demo::DemoService> demo_;
    std::unique_ptr<test_support::DemoClient> signed_in;
    service::QelService* service = nullptr;  // the signed-in client's
    std::optional<service::TextMemberReply> view;
};

}  // namespace qel::transfer
