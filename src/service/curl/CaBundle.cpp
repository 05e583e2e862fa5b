/*
 * Joins the system's CA certificates and an extra CA file into one text. The system part is read
 * from the path libcurl reports, or from a fixed path when it reports none. An unreadable system
 * bundle is tolerated, while an unreadable extra file throws.
 */
#include "CaBundle.h"

#include "service/HttpsClient.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace qel::service {
namespace {

constexpr const char* fallback_bundle = "/etc/ssl/certs/ca-certificates.crt";

bool read_file(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

}  // namespace

std::filesystem::path system_ca_bundle_path() {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    char* path = nullptr;
    // The reported text belongs to curl; the returned path copies it before the handle is cleaned
    // up.
    if (handle && curl_easy_getinfo(handle.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr) return path;
    return fallback_bundle;
}

std::string combined_ca_bundle(const std::filesystem::path& extra_ca_file) {
    std::string extra;
    if (!read_file(extra_ca_file, extra)) throw ServiceError("cannot read the extra CA file " + extra_ca_file.string());
    // A machine without the system bundle still trusts the extra CA.
    std::string bundle;
    read_file(system_ca_bundle_path(), bundle);
    // Without a line break here, the bundle's last END line and the extra file's BEGIN line would
    // run together.
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    return bundle + extra;
}

}  // namespace qel::service
