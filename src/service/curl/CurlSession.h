#pragma once

#include "service/HttpsClient.h"

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>

namespace qel::service {

// What a client keeps from one request to the next, made at its first
// request (with libcurl's global set-up): one easy handle in one
// multi handle, so that consecutive requests to an origin reuse their TLS
// connection (and the multi handle's cached store of the system's CAs), and
// the trusted CA text, built once. No cookie engine is ever switched on, so
// nothing a reply sets is sent again.
class CurlSession {
public:
    explicit CurlSession(const ClientOptions& options);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    CURL* easy() const { return easy_; }
    CURLM* multi() const { return multi_; }

    // The system's CAs followed by the extra CA file as one PEM text, read at
    // the first request; empty when there is no extra CA (curl then uses the
    // system bundle by its path). Throws ServiceError naming `call` when the
    // extra file cannot be read.
    const std::string& ca_bundle(const std::string& call);

    // Counts the connections the last exchange had to open.
    void count_connections();
    std::size_t connections_opened() const { return connections_opened_; }

private:
    const ClientOptions& options_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    bool ca_bundle_read_ = false;
    std::string ca_bundle_;
    std::size_t connections_opened_ = 0;
};

}  // namespace qel::service
