/*
 * Signs in to the service and fetches the account's edit list, with failed requests retried and
 * each wait reported. sign_in has to run first, as it fills the credentials that list_edits, and
 * through it find_edit, sends. The password is known to Secrets from before the request until the
 * sign-in succeeds, and the auth token from then on.
 */
#include "Session.h"

#include "Output.h"
#include "Secrets.h"
#include "Terminal.h"
#include "files/StopRequest.h"
#include "service/Replies.h"
#include "service/ReplyRecord.h"
#include "service/ReplyValues.h"
#include "service/SecretMemory.h"
#include "service/ServiceRoot.h"
#include "service/Uuid.h"

#include <vector>

namespace qel::edits {
namespace {

service::ClientOptions client_options(const CommandLine& line) {
    service::ClientOptions options;
    options.service_root = line.service_root.value_or(service::default_service_root());
    if (line.ca_file) options.extra_ca_file = *line.ca_file;
    return options;
}

// A token that is not a string is hidden in its JSON form: the number 123 as 123.
std::string secret_text(const ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Whether `value` (an id or display id of a list record) reads as `id`.
bool reads_as(const service::ReplyRecord& record, const char* member, const std::string& id) {
    try {
        return record.has(member) && service::id_text(record.at(member)) == id;
    } catch (const service::ServiceError&) {
        return false;  // neither a text nor a whole number: no id can name it
    }
}

}  // namespace

// service_ is built on *client_ and members are initialised in the order the class declares them,
// so client_ has to stay declared before service_.
Session::Session(const CommandLine& line)
    : client_(std::make_unique<service::HttpsClient>(client_options(line))),
      service_(*client_),
      notice_([](const service::ServiceError& failure, std::chrono::milliseconds wait) {
          report(std::string(failure.what()) + "; trying again in " + seconds_text(wait));
      }),
      hooks_{[] { files::throw_if_stop_requested(); }, {}} {}

void Session::sign_in(const CommandLine& line) {
    const std::string account = line.account ? *line.account : ask_on_terminal("Username/email: ", false);
    std::string password = line.password_stdin ? first_line_of_stdin() : ask_on_terminal("Password: ", true);
    const service::SecretWipe wipe_password(password);
    Secrets::add(password);
    // Made outside the retried call, so that each try of one sign-in carries the same UUID.
    const std::string uuid = service::make_uuid_v4();
    const ordered_json reply =
        service::with_retries(retry_, notice_, [&] { return service_.sign_in(account, password, uuid, hooks_); });
    // A refusal can arrive as an ordinary reply, so a request that went through is not yet a
    // sign-in; the credentials are read only past this test.
    if (!service::counts_as_success(reply)) throw SignInRefused();
    credentials_ = service::signed_in_credentials(reply);
    // Signed in: no later request carries the password, so nothing printed
    // later can quote it. A failure above is printed with it still hidden.
    Secrets::forget(password);
    Secrets::add(secret_text(credentials_.auth_token));
}

ordered_json Session::list_edits() {
    return service::with_retries(retry_, notice_, [&] { return service_.list_edits(credentials_, hooks_); });
}

ordered_json Session::find_edit(const std::string& id) {
    const ordered_json reply = list_edits();
    const ordered_json& edits = service::listed_edits(reply);
    std::vector<const ordered_json*> by_display_id;
    for (const ordered_json& edit : edits) {
        const service::ReplyRecord record(edit, "edit list", "the edit record");
        // An id match wins at once, even over display ID matches found earlier in the list; those
        // are only weighed after every record has been tried.
        if (reads_as(record, "id", id)) return edit;
        if (reads_as(record, "edit_display_id", id)) by_display_id.push_back(&edit);
    }
    if (by_display_id.size() == 1) return *by_display_id.front();
    if (by_display_id.empty()) throw std::runtime_error("no edit of yours has the id or display ID " + id);
    throw std::runtime_error(std::to_string(by_display_id.size()) + " edits have the display ID " + id +
                             "; give the id of one (qel-edits list --json)");
}

}  // namespace qel::edits
