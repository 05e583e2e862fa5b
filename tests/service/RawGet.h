#pragma once

#include <filesystem>
#include <string>

namespace qel::service::test {

// A plain libcurl GET outside our client, for checks of what the server
// really sends: `keep_cookies` runs two requests on one handle with the
// cookie engine on; content codings are left as they came.
struct RawReply {
    long status = 0;
    std::string body;
};
RawReply raw_get(const std::string& url, const std::filesystem::path& ca_file, int repeat = 1,
                 bool keep_cookies = false);

}  // namespace qel::service::test
