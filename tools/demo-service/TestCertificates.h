#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qel::demo {

struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// A throw-away certificate authority and a server certificate signed by it,
// made fresh (P-256 keys) each time. The CA's certificate is written as PEM
// into `folder` so that clients can trust it.
class TestCertificates {
public:
    TestCertificates(const std::filesystem::path& folder, const std::vector<std::string>& dns_names,
                     const std::vector<std::string>& ip_addresses);

    X509* server_certificate() const { return server_cert_.get(); }
    EVP_PKEY* server_key() const { return server_key_.get(); }
    const std::filesystem::path& ca_file() const { return ca_file_; }

private:
    KeyPtr ca_key_;
    X509Ptr ca_cert_;
    KeyPtr server_key_;
    X509Ptr server_cert_;
    std::filesystem::path ca_file_;
};

}  // namespace qel::demo
