#include "RawGet.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace qel::service::test {
namespace {

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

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
