#include "ServiceTestSupport.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

#include <curl/curl.h>

namespace qel::service::test {
namespace {

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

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

RawReply raw_get(const std::string& url, const std::filesystem::path& ca_file, int repeat, bool keep_cookies) {
    CURL* easy = curl_easy_init();
    RawReply reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: gzip");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (keep_cookies) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.body);
    for (int i = 0; i < repeat; ++i) {
        reply.body.clear();
        EXPECT_EQ(curl_easy_perform(easy), CURLE_OK);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return reply;
}

}  // namespace qel::service::test
