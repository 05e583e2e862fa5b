#pragma once

#include <optional>
#include <string>

namespace qel::service {

// Scheme, host and port of a URL: two URLs may share credentials only when
// their origins are equal.
struct Origin {
    std::string scheme;  // lower case
    std::string host;  // lower case
    std::string port;  // the scheme's default port when the URL names none

    bool operator==(const Origin&) const = default;
    std::string text() const;  // "https://host:port"
};

// The origin of an absolute URL, or nullopt when it cannot be parsed.
std::optional<Origin> origin_of(const std::string& url);

// An absolute URL as a failure description may show it: origin and path,
// without user info, query or fragment (a signed media URL's query is a
// secret, like a password in user info).
std::string url_for_message(const std::string& url);

}  // namespace qel::service
