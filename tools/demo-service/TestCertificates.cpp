/*
 * Builds a two-level certificate chain with OpenSSL: a CA that signs itself and a server
 * certificate signed with the CA's key. The constructor does the work in a fixed order, because a
 * certificate needs its names and extensions before it is signed, and the server certificate takes
 * its issuer name and authority key identifier from the CA certificate. Of all this, only the CA
 * certificate is written to disk. A failed check() throws, so no half-made object comes out of the
 * constructor.
 */
#include "TestCertificates.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace qel::demo {
namespace {

// Counted from now, not from the start of validity, so a certificate spans 30 days and one hour.
constexpr long validity_seconds = 30L * 24 * 60 * 60;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("demo service: cannot make the test certificates (") + what + ")");
}

KeyPtr make_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

void set_name(X509_NAME* name, const std::string& common_name) {
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("QEL Tools demo"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                               -1, -1, 0);
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    // No configuration database is given, so each value must be complete in itself. The
    // certificates in the context serve "hash", which reads the subject's public key, and "keyid",
    // which reads the issuer's key identifier.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, value.c_str());
    X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `common_name`, valid from an hour ago, with a
// random serial; signed later, once its extensions are in.
X509Ptr new_certificate(EVP_PKEY* key, const std::string& common_name) {
    X509Ptr cert(X509_new());
    check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    BIGNUM* serial = BN_new();
    // 120 bits fit in 16 bytes even with a leading sign byte, within the 20 that X.509 allows for
    // a serial.
    BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
    BN_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity_seconds);
    X509_set_pubkey(cert.get(), key);
    set_name(X509_get_subject_name(cert.get()), common_name);
    return cert;
}

std::string subject_alt_names(const std::vector<std::string>& dns_names, const std::vector<std::string>& ips) {
    std::string names;
    for (const auto& name : dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + name;
    for (const auto& ip : ips) names += (names.empty() ? "IP:" : ",IP:") + ip;
    return names;
}

void write_pem(X509* cert, const std::filesystem::path& path) {
    BIO* file = BIO_new_file(path.c_str(), "w");
    check(file != nullptr, "writing the CA file");
    const bool written = PEM_write_bio_X509(file, cert) == 1;
    // Released before the check, so a failed write does not leak the file.
    BIO_free(file);
    check(written, "writing the CA file");
}

}  // namespace

TestCertificates::TestCertificates(const std::filesystem::path& folder, const std::vector<std::string>& dns_names,
                                   const std::vector<std::string>& ip_addresses)
    : ca_key_(make_key()), server_key_(make_key()), ca_file_(folder / "demo-ca.pem") {
    ca_cert_ = new_certificate(ca_key_.get(), "QEL Tools demo test CA");
    X509_set_issuer_name(ca_cert_.get(), X509_get_subject_name(ca_cert_.get()));
    // pathlen:0 lets this CA sign end certificates but no further CA.
    add_extension(ca_cert_.get(), ca_cert_.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    add_extension(ca_cert_.get(), ca_cert_.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be in place before the server's authority key identifier, which is taken from it.
    add_extension(ca_cert_.get(), ca_cert_.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca_cert_.get(), ca_key_.get(), EVP_sha256()) > 0, "signing the CA");

    // The common name is no host name, so only the alternative names can match.
    server_cert_ = new_certificate(server_key_.get(), "QEL Tools demo service");
    X509_set_issuer_name(server_cert_.get(), X509_get_subject_name(ca_cert_.get()));
    add_extension(server_cert_.get(), ca_cert_.get(), NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server_cert_.get(), ca_cert_.get(), NID_key_usage, "critical,digitalSignature");
    add_extension(server_cert_.get(), ca_cert_.get(), NID_ext_key_usage, "serverAuth");
    add_extension(server_cert_.get(), ca_cert_.get(), NID_authority_key_identifier, "keyid:always");
    const std::string names = subject_alt_names(dns_names, ip_addresses);
    if (!names.empty()) add_extension(server_cert_.get(), ca_cert_.get(), NID_subject_alt_name, names);
    check(X509_sign(server_cert_.get(), ca_key_.get(), EVP_sha256()) > 0, "signing the server certificate");

    // Done last, so a failure above leaves no new CA file behind.
    write_pem(ca_cert_.get(), ca_file_);
}

}  // namespace qel::demo
