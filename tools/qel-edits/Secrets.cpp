/*
 * Keeps one list of secrets for the whole process and replaces them in texts; a secret is hidden
 * only in texts redacted after it was added.
 */
#include "Secrets.h"

#include <algorithm>
#include <vector>

namespace qel::edits {
namespace {

std::vector<std::string>& secrets() {
    static std::vector<std::string> all;
    return all;
}

}  // namespace

void Secrets::add(const std::string& secret) {
    // An empty secret would match at every position and keep the loop in redacted() from ending.
    if (secret.empty() || std::find(secrets().begin(), secrets().end(), secret) != secrets().end()) return;
    secrets().push_back(secret);
    // The longest first: a secret inside another is not left half shown.
    std::stable_sort(secrets().begin(), secrets().end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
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
