/*
 * Takes URLs apart with libcurl's own parser, the library that also sends the requests.
 * origin_of() normalises scheme, host and port so that origins compare by plain equality, and
 * url_for_message() adds the path to them for error texts. A URL that does not parse gives nullopt
 * or a fixed phrase.
 */
#include "Origin.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace qel::service {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// curl allocates the text, so it is copied and then released with curl_free; a part the URL lacks
// becomes nullopt.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string Origin::text() const { return scheme + "://" + host + ":" + port; }

std::optional<Origin> origin_of(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    // Any scheme is parsed here; the caller decides which ones it accepts.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    auto scheme = url_part(handle.get(), CURLUPART_SCHEME, 0);
    auto host = url_part(handle.get(), CURLUPART_HOST, 0);
    auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host) return std::nullopt;
    return Origin{lower(*scheme), lower(*host), port.value_or("")};
}

std::string url_for_message(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    const auto origin = origin_of(url);
    if (!handle || !origin ||
        curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
            CURLUE_OK)
        return "(a URL that cannot be parsed)";
    return origin->text() + url_part(handle.get(), CURLUPART_PATH, 0).value_or("/");
}

}  // namespace qel::service
