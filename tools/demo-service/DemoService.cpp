/*
 * Builds the local HTTPS service from its parts and answers its callers. State owns those parts:
 * the certificates go to the server, the data and media to the router. The server passes each
 * request to State::handle(), which logs it, copies the failure switches, sits out delays and
 * holds, and has the router make the reply. One mutex guards the request log, the switches and the
 * two flags; the condition variable wakes waiting requests. stop() has to raise its flag before it
 * joins the server.
 */
#include "demo/DemoService.h"

#include "DemoMediaFiles.h"
#include "DemoRouter.h"
#include "DemoServer.h"
#include "TestCertificates.h"

#include <stdlib.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace qel::demo {
namespace {

std::filesystem::path make_temp_folder() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-demo-service-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("demo service: cannot create a temporary folder");
    return pattern;
}

// Without a '?' find gives npos and the whole path is kept; "/sign/in?x=1" becomes "/sign/in".
std::string path_without_query(const std::string& path) { return path.substr(0, path.find('?')); }

}  // namespace

struct DemoService::State {
    explicit State(DemoOptions options);
    HttpReply handle(const LoggedRequest& request);
    void count_down_transient(const LoggedRequest& request);
    void write_log_line(const LoggedRequest& request, const HttpReply& reply);

    // Members are initialised in the order declared, and that order matters: the options are read
    // by those below, the folder must exist before the certificates are written into it, and the
    // server takes the finished certificate and key.
    DemoOptions options;
    std::filesystem::path folder = make_temp_folder();
    TestCertificates certificates{folder, options.certificate_dns_names, options.certificate_ip_addresses};
    DemoData data{options.seed_edits};
    DemoMediaFiles media{options.music_bytes, options.cover_bytes};
    DemoRouter router{data, media};
    DemoServer server{certificates.server_certificate(), certificates.server_key(), options.port};

    // Waits until held replies may go; false when the service stops meanwhile.
    bool wait_for_release(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex;
    std::condition_variable changed;  // on stopping and on a release
    bool stopping = false;  // cuts every delay and hold short, so stop() never waits for one
    bool released = false;  // held replies may go
    Failures failures;
    std::vector<LoggedRequest> log;
    std::mutex log_file_mutex;
    std::ofstream log_file;
};

// The parameter is not called options, or the initialiser of failures would read that moved-from
// parameter instead of the member.
DemoService::State::State(DemoOptions chosen) : options(std::move(chosen)), failures(options.failures) {
    if (options.request_log.empty()) return;
    log_file.open(options.request_log, std::ios::app);
    if (!log_file)
        throw std::runtime_error("demo service: cannot open the request log " + options.request_log.string());
}

namespace {

// Long enough for any test on the busiest machine; short enough that a test
// that forgets to release fails within its time limit.
constexpr std::chrono::minutes longest_hold{1};

// Prefixes are compared with the path as sent, query included. An empty prefix matches every path,
// an empty list none.
bool starts_with_any(const std::string& path, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes)
        if (path.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

bool DemoService::State::wait_for_release(std::unique_lock<std::mutex>& lock) {
    // The lock is given up while waiting, so other requests and the accessors carry on. A timeout
    // counts as a release: the result depends on stopping alone.
    changed.wait_for(lock, longest_hold, [this] { return stopping || released; });
    return !stopping;
}

HttpReply DemoService::State::handle(const LoggedRequest& request) {
    Failures in_force;
    {
        std::unique_lock lock(mutex);
        // Logged before any wait, so that requests() already shows a request whose reply is still
        // held.
        log.push_back(request);
        // The request keeps these switches even if set_failures() runs while it waits. The copy
        // comes before the countdown: with a count of 1 the router still sees 1, and the next
        // request gets 0.
        in_force = failures;
        count_down_transient(request);
        // Only a stop ends the delay early; a release also wakes this wait, but the condition is
        // still false and it sleeps on.
        changed.wait_for(lock, in_force.delay, [this] { return stopping; });
        if (starts_with_any(request.path, in_force.held_paths)) wait_for_release(lock);
    }
    HttpReply reply = router.route(request, in_force);
    if (request.method == "GET" && in_force.media_held_after_bytes > 0) {
        reply.held_after_bytes = in_force.media_held_after_bytes;
        // Called while the body is being sent, after handle() has returned and let go of the
        // mutex, so it takes the lock again. False, on a stop, ends the body there.
        reply.wait_for_release = [this] {
            std::unique_lock lock(mutex);
            return wait_for_release(lock);
        };
    }
    if (log_file.is_open()) write_log_line(request, reply);
    return reply;
}

void DemoService::State::count_down_transient(const LoggedRequest& request) {
    // The copy in force for this request still holds the count before it.
    const auto found = failures.transient.find(path_without_query(request.path));
    if (found != failures.transient.end() && found->second.count > 0) --found->second.count;
}

void DemoService::State::write_log_line(const LoggedRequest& request, const HttpReply& reply) {
    const std::string status = reply.cut_after ? "cut" : std::to_string(reply.status);
    // A lock apart from the state's mutex keeps lines whole without holding up other requests
    // during the write.
    std::lock_guard lock(log_file_mutex);
    log_file << kind_name(request.kind()) << '\t' << request.method << '\t' << request.path << '\t' << status
             << std::endl;
}

DemoService::DemoService(DemoOptions options) : state_(std::make_unique<State>(std::move(options))) {
    // The server bound its port while State was built; the router must know it before start() lets
    // the first request in.
    state_->router.set_port(state_->server.port());
    state_->server.start([state = state_.get()](const LoggedRequest& request) { return state->handle(request); });
}

DemoService::~DemoService() {
    // Must come first: requests in progress use the mutex and the log, which are declared after
    // the server and so would be destroyed before it.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(state_->folder, ignored);
}

void DemoService::stop() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex, so a request about to wait cannot test the flag too early and then
        // miss the wake-up.
        state_->stopping = true;
    }
    // Waiting requests must be woken before the server is stopped, because that call joins the
    // thread serving them.
    state_->changed.notify_all();
    state_->server.stop();
}

std::string DemoService::root() const { return root_for_host("127.0.0.1"); }

std::string DemoService::root_for_host(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(state_->server.port());
}

std::uint16_t DemoService::port() const { return state_->server.port(); }

std::filesystem::path DemoService::ca_file() const { return state_->certificates.ca_file(); }

std::vector<LoggedRequest> DemoService::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

std::size_t DemoService::count_requests(RequestKind kind) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(
        std::count_if(state_->log.begin(), state_->log.end(),
                      [kind](const LoggedRequest& request) { return request.kind() == kind; }));
}

void DemoService::clear_requests() {
    std::lock_guard lock(state_->mutex);
    state_->log.clear();
}

Failures DemoService::failures() const {
    std::lock_guard lock(state_->mutex);
    return state_->failures;
}

void DemoService::set_failures(Failures failures) {
    std::lock_guard lock(state_->mutex);
    state_->failures = std::move(failures);
    // Requests that arrive from now on are held again until the next release.
    state_->released = false;
}

void DemoService::release_held_replies() {
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    state_->changed.notify_all();
}

ordered_json DemoService::songs() const { return state_->data.all_songs(); }

ordered_json DemoService::edits(std::int64_t gamer_id) const { return state_->data.edits_of(gamer_id); }

std::optional<ordered_json> DemoService::stored_chart_data(std::int64_t edit_id) const {
    return state_->data.chart_data(edit_id);
}

void DemoService::set_chart_data(std::int64_t edit_id, ordered_json chart_data) {
    state_->data.set_chart_data(edit_id, std::move(chart_data));
}

void DemoService::set_edit_name(std::int64_t edit_id, const std::string& name) {
    if (!state_->data.set_edit_name(edit_id, name))
        throw std::out_of_range("demo service: no edit " + std::to_string(edit_id));
}

std::vector<std::string> DemoService::issued_tokens() const { return state_->data.issued_tokens(); }

std::string DemoService::music_bytes() const { return state_->media.music().bytes(); }

std::string DemoService::cover_bytes() const { return state_->media.cover().bytes(); }

std::string DemoService::music_of(std::int64_t song_id) const {
    if (!state_->data.song(std::to_string(song_id)))
        throw std::out_of_range("demo service: no song " + std::to_string(song_id));
    return state_->media.music(song_id).bytes();
}

std::string DemoService::cover_of(std::int64_t song_id) const {
    if (!state_->data.song(std::to_string(song_id)))
        throw std::out_of_range("demo service: no song " + std::to_string(song_id));
    return state_->media.cover(song_id).bytes();
}

}  // namespace qel::demo
