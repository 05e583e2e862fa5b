#pragma once

#include "CommandLine.h"
#include "service/Credentials.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Retry.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace qel::edits {

using service::ordered_json;

// The service refused the sign-in; the message is the window's.
class SignInRefused : public std::runtime_error {
public:
    SignInRefused() : std::runtime_error("Invalid username/email or password.") {}
};

// One signed-in use of the service: the window's client (one connection for
// every request), its calls retried after failures that may pass, the
// credentials in memory only (the password wiped once signed in).
class Session {
public:
    // The client for the command line's --service and --ca-file (the
    // production root and the system's authorities by default).
    explicit Session(const CommandLine& line);

    // Asks for what --account and --password-stdin do not give and signs in.
    // Throws SignInRefused, or service::ServiceError when the request fails.
    void sign_in(const CommandLine& line);

    service::QelService& service() { return service_; }
    const service::Credentials& credentials() const { return credentials_; }
    const service::RetryPolicy& retry() const { return retry_; }
    const service::RetryNotice& notice() const { return notice_; }
    // Hooks that end a request with files::Stopped on Ctrl-C.
    const service::RequestHooks& hooks() const { return hooks_; }

    // The edit list reply.
    ordered_json list_edits();
    // The list record of the edit whose id is `id`, or else the one whose
    // display id is `id`. Throws std::runtime_error when none or several match.
    ordered_json find_edit(const std::string& id);

private:
    std::unique_ptr<service::HttpsClient> client_;
    service::QelService service_;
    service::RetryPolicy retry_;
    service::RetryNotice notice_;
    service::RequestHooks hooks_;
    service::Credentials credentials_;
};

}  // namespace qel::edits
