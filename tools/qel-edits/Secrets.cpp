#include "Secrets.h"

#include "service/SecretMemory.h"

#include <algorithm>
#include <list>

namespace qel::edits {
namespace {

// A list: a secret stays where it was first copied, never moved (and left
// behind in a freed buffer) as a vector's elements are when it grows or sorts.
std::list<std::string>& secrets() {
    static std::list<std::string> all;
    return all;
}

}  // namespace

void Secrets::add(const std::string& secret) {
    if (secret.empty() || std::find(secrets().begin(), secrets().end(), secret) != secrets().end()) return;
    // The longest first: a secret inside another is not left half shown.
    const auto shorter = std::find_if(secrets().begin(), secrets().end(),
                                      [&](const std::string& known) { return known.size() < secret.size(); });
    secrets().insert(shorter, secret);
}

void Secrets::forget(const std::string& secret) {
    const auto found = std::find(secrets().begin(), secrets().end(), secret);
    if (found == secrets().end()) return;
    service::wipe_secret(*found);
    secrets().erase(found);
}

std::string Secrets::redacted(std::string text) {
    static const std::string hidden = "[hidden]";
    for (const std::string& secret : secrets()) {
        // The search resumes behind the inserted mark, so a secret such as "hid" does not match
        // inside it endlessly.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + hidden.size()))
            text.replace(at, secret.size(), hidden);
    }
    return text;
}

}  // namespace qel::edits
