#include "CurlSession.h"

#include "CaBundle.h"

#include <mutex>

namespace qel::service {
namespace {

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlSession::CurlSession(const ClientOptions& options) : options_(options) {
    init_curl_once();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!easy_ || !multi_) {
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
        throw ServiceError("cannot create the curl handles of the HTTPS client");
    }
}

CurlSession::~CurlSession() {
    // The easy handle is never left in the multi handle (CurlTransfer removes
    // it after each exchange); the multi handle closes the kept connections.
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

const std::string& CurlSession::ca_bundle(const std::string& call) {
    if (!options_.extra_ca_file || ca_bundle_read_) return ca_bundle_;
    try {
        ca_bundle_ = combined_ca_bundle(*options_.extra_ca_file);
    } catch (const ServiceError& error) {
        throw ServiceError(call + ": " + error.what());
    }
    ca_bundle_read_ = true;
    return ca_bundle_;
}

void CurlSession::count_connections() {
    long made = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &made) == CURLE_OK && made > 0)
        connections_opened_ += static_cast<std::size_t>(made);
}

}  // namespace qel::service
