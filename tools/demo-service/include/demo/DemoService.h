#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qel::demo {

using nlohmann::ordered_json;

// What a request asks for, told by its method and path ("/redirected"
// prefixes ignored): one of the service's calls, a media file, or neither.
enum class RequestKind { sign_in, edit_list, chart_view, edit_update, media, other };

// "sign-in", "list", "chart-view", "update", "media" or "other".
const char* kind_name(RequestKind kind);

// One request as the demo service received it.
struct LoggedRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;  // as sent on the wire, nothing decoded or normalised ("//edit/update/101")
    std::string body;  // raw body bytes
    std::vector<std::pair<std::string, std::string>> headers;  // sorted by name, case-insensitively
    int peer_port = -1;  // the client's TCP port: equal for requests on one connection

    // Value of the first header of that name (case-insensitive), or nullopt.
    std::optional<std::string> header(const std::string& name) const;
    // The body parsed as ordered JSON (member order kept); throws when it is not JSON.
    ordered_json json() const;
    RequestKind kind() const;
};

// Where a redirect points.
enum class RedirectTarget {
    same_origin,  // https://127.0.0.1:PORT/redirected<path>
    plain_http,  // http://127.0.0.1:PORT/redirected<path> (nothing listens there)
    other_origin,  // https://localhost:PORT/redirected<path>: same server, another origin
};

struct RedirectRule {
    RedirectTarget target = RedirectTarget::same_origin;
    int status = 307;
    std::string location;  // when not empty, sent as the Location header unchanged
};

// A reply sent instead of the normal one.
struct CannedReply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
};

// A request failed `count` times before it is served normally, as an
// overloaded or flaky service does.
struct TransientFailure {
    int count = 1;
    // The status answered, with a plain-text body; 0: the normal reply is
    // started and its connection cut half-way through the body.
    int status = 503;
    std::optional<int> retry_after_seconds;  // sent as Retry-After when set
};

// A member of the normal reply replaced by arrays nested `depth` deep
// ([[[...]]]), written as text: no tree that deep is ever built.
struct DeepMember {
    std::string pointer;  // JSON pointer of the member ("/auth_token", "/chart/meter")
    std::size_t depth = 100000;
};

// Failure switches. Every map is keyed by the request path exactly as sent on
// the wire ("/sign/in", "//edit/update/101", "/media/3/music.mp3").
// A path starting with "/redirected" (once or more) is served as the rest of
// the path, so a redirect lands on the normal reply; the rules of the original
// path are not applied again to it. The switches are checked in this order:
// canned, huge_json, error_status, not_json, redirects; then the normal reply,
// from which remove_member takes a member and in which deep_member nests one;
// gzip and set_cookie apply to every reply.
struct Failures {
    // path -> failures still to come before the normal reply (counted down by
    // each request; failures() shows what is left)
    std::map<std::string, TransientFailure> transient;
    bool refuse_sign_in = false;  // every sign-in refused: HTTP 401, {"success":false,...}
    bool refuse_update = false;  // every update refused: HTTP 200, {"success":false,...}
    std::vector<std::string> not_json;  // reply "<html>..." as text/html with HTTP 502
    // path -> JSON pointer of a member taken out of the reply ("/auth_token", "/account/id", "/song/title")
    std::map<std::string, std::string> remove_member;
    // path -> HTTP status (500, 404, ...): JSON {"success":false,...} for a POST, plain text for a GET
    std::map<std::string, int> error_status;
    std::map<std::string, RedirectRule> redirects;
    std::map<std::string, CannedReply> canned;  // path -> this reply instead of the normal one
    // path -> decoded size: a JSON array ([0,0,...]) of that many bytes sent
    // gzip-coded, a small body on the wire that decodes to a large one
    std::map<std::string, std::size_t> huge_json;
    std::map<std::string, DeepMember> deep_member;  // path (as sent) -> member nested deeply
    bool gzip = false;  // every reply body gzip-coded (Content-Encoding: gzip)
    bool set_cookie = false;  // every reply carries Set-Cookie: qel_session=...
    std::chrono::milliseconds delay{0};  // wait before every reply (cut short by stop())
    // Replies held back until DemoService::release_held_replies(): a test acts
    // while the client is sure to be waiting, however busy the machine is.
    // The reply to a request whose path (as sent) starts with one of these
    // waits before it is sent...
    std::vector<std::string> held_paths;
    // ...and every GET reply body stops after this many bytes (0: never).
    std::size_t media_held_after_bytes = 0;
};

struct DemoOptions {
    std::uint16_t port = 0;  // 0: a free port chosen by the system
    // 0: about one second of silent MP3; else at least this many bytes (more silent frames).
    std::size_t music_bytes = 0;
    // 0: a 64x64 PNG of a few hundred bytes; else at least this many bytes (a longer comment chunk).
    std::size_t cover_bytes = 0;
    // 0: the hand-made demo edits. N: instead of them, the demo account has N
    // generated edits over (N + 4) / 5 generated songs, five edits a song;
    // each generated song's music and cover differ from every other song's.
    std::size_t seed_edits = 0;
    // When not empty, one line is appended for every request as it is answered:
    // kind name, method, path as sent and status, separated by tabs.
    std::filesystem::path request_log;
    // Subject alternative names of the server certificate.
    std::vector<std::string> certificate_dns_names = {"localhost"};
    std::vector<std::string> certificate_ip_addresses = {"127.0.0.1"};
    Failures failures;  // in force from the start
};

// The local data service: a real HTTPS server on 127.0.0.1 with a certificate
// from its own test CA (both made at start, written to a temporary folder),
// seeded accounts, songs, edits and chart data, a log of every request, and
// switches for failures. Serves on a thread of its own until destroyed.
class DemoService {
public:
    // The demo account (sign in with either the account name or the e-mail).
    static constexpr const char* demo_account = "demo";
    static constexpr const char* demo_email = "demo@example.com";
    static constexpr const char* demo_password = "demo-password";
    static constexpr const char* demo_username = "DemoPlayer";
    static constexpr std::int64_t demo_gamer_id = 1001;
    // A second account with edits of its own, never listed for the demo account.
    static constexpr const char* rival_account = "rival";
    static constexpr const char* rival_password = "rival-password";
    static constexpr const char* rival_username = "RivalPlayer";
    static constexpr std::int64_t rival_gamer_id = 1002;

    explicit DemoService(DemoOptions options = {});  // throws std::runtime_error when it cannot start
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    std::string root() const;  // "https://127.0.0.1:PORT"
    std::string root_for_host(const std::string& host) const;  // "https://HOST:PORT"
    std::uint16_t port() const;
    std::filesystem::path ca_file() const;  // PEM of the test CA that signed the server certificate

    std::vector<LoggedRequest> requests() const;
    std::size_t count_requests(RequestKind kind) const;  // of those logged since the last clear
    void clear_requests();

    Failures failures() const;
    // Also takes back an earlier release_held_replies().
    void set_failures(Failures failures);
    // Lets the replies held back by the failure switches go, and those of
    // later requests too, until the failures are set again. Held replies
    // also go when the service stops, and by themselves after a minute, so
    // that a test that never lets them go fails instead of hanging.
    void release_held_replies();

    // The seeded data as the edit list reply would give it.
    ordered_json songs() const;  // object: song id text -> song record
    ordered_json edits(std::int64_t gamer_id) const;  // array of that gamer's edit records
    std::optional<ordered_json> stored_chart_data(std::int64_t edit_id) const;
    void set_chart_data(std::int64_t edit_id, ordered_json chart_data);
    // Renames the edit (its "edit_filename"); throws std::out_of_range for no edit.
    void set_edit_name(std::int64_t edit_id, const std::string& name);
    std::vector<std::string> issued_tokens() const;  // every auth_token handed out, oldest first

    // Bodies served for the music and cover of the hand-made songs.
    std::string music_bytes() const;
    std::string cover_bytes() const;
    // Bodies served for the music and cover of the song with that id (any
    // song, generated ones included); throws std::out_of_range for no song.
    std::string music_of(std::int64_t song_id) const;
    std::string cover_of(std::int64_t song_id) const;

    // Stops serving (also done by the destructor); idempotent.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qel::demo
