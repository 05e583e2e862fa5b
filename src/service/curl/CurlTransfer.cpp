#include "CurlTransfer.h"

#include "CurlSession.h"
#include "Origin.h"

#include <chrono>
#include <memory>

namespace qel::service {
namespace {

// How often a waiting request lets the wait hook run (a GUI repaints then).
constexpr std::chrono::milliseconds wait_hook_interval{20};

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Removes the easy handle from the multi handle on every path out of drive();
// its connection stays in the multi handle's cache for the next exchange.
class MultiMembership {
public:
    // When adding fails the object is never constructed, so its destructor does not run and
    // removes nothing.
    MultiMembership(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) throw ServiceError("cannot start a curl transfer");
    }
    ~MultiMembership() { curl_multi_remove_handle(multi_, easy_); }
    MultiMembership(const MultiMembership&) = delete;
    MultiMembership& operator=(const MultiMembership&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

// Timeouts and connections that broke off count as worth another try; other codes, such as a host
// that does not resolve or a rejected certificate, do not.
bool is_transient_code(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

}  // namespace

CurlTransfer::CurlTransfer(CurlSession& session, const ClientOptions& options, const RequestHooks& hooks,
                           std::string call)
    : session_(session), options_(options), hooks_(hooks), call_(std::move(call)) {}

TransferReply CurlTransfer::run(const TransferRequest& request) {
    CURL* easy = session_.easy();
    curl_easy_reset(easy);  // options of the last exchange gone; connections kept
    std::unique_ptr<curl_slist, ListDeleter> headers;
    if (request.body) {
        // A header name with no value makes curl leave that header out: without Expect, a large
        // POST is sent at once instead of first waiting for a 100 Continue.
        for (const char* line : {"Content-Type: application/json", "Accept: application/json", "Expect:"})
            headers.reset(curl_slist_append(headers.release(), line));
    }
    max_body_bytes_ = request.max_body_bytes ? request.max_body_bytes : options_.max_body_bytes;
    sink_ = request.sink;
    configure(easy, request, headers.get());
    easy_ = easy;

    // One object serves every hop of a redirect chain, so nothing counted or stored for the
    // previous reply may remain. target_ needs no reset because start_body() sets it before any
    // byte is taken.
    body_.clear();
    received_ = 0;
    announced_size_ = 0;
    too_large_ = false;
    write_failure_ = nullptr;
    error_buffer_[0] = '\0';
    const CURLcode code = drive(easy);
    easy_ = nullptr;
    session_.count_connections();
    // This comes before fail(), since curl itself only reports a write error here and the writer's
    // own exception would be lost.
    if (write_failure_) std::rethrow_exception(write_failure_);

    TransferReply reply;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    if (code != CURLE_OK) fail(code, reply.status, request.url);
    // With following switched off, curl still works out the absolute URL the Location header leads
    // to. The string belongs to the handle, hence the copy.
    char* location = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        reply.redirect_url = location;
    // Retry-After holds seconds or an HTTP date; curl gives the seconds until
    // that date for the second form (whole seconds from the local clock), 0
    // or less for a date already past, which asks for no wait.
    curl_off_t retry_after = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK && retry_after > 0)
        reply.retry_after = std::chrono::seconds(retry_after);
    reply.body = std::move(body_);
    return reply;
}

void CurlTransfer::configure(CURL* easy, const TransferRequest& request, curl_slist* headers) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are checked and followed by the caller
    // No CURLOPT_PROXY: curl takes https_proxy / HTTPS_PROXY / no_proxy from
    // the environment and tunnels TLS to the origin through CONNECT, so the
    // origin's certificate is verified end to end as without a proxy.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // NOCOPY makes curl read the session's own string, which must stay unchanged while the
    // transfer runs; ca_bundle() builds it once and then returns the same one.
    if (const std::string& bundle = session_.ca_bundle(call_); !bundle.empty()) {
        curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // This limit lets curl refuse a reply by its announced length. A compressed body may announce
    // less than it decodes to, so on_write() also counts the decoded bytes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body_bytes_));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_seconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options_.low_speed_seconds);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "QEL-Tools/0.1");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::on_write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (request.body) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl keeps only the pointer to these bytes, and likewise to the header list, so both
        // must outlive the transfer; run() holds the list until it returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
}

CURLcode CurlTransfer::drive(CURL* easy) {
    CURLM* multi = session_.multi();
    MultiMembership membership(multi, easy);
    const int poll_ms = static_cast<int>(wait_hook_interval.count());
    for (int running = 1; running;) {
        CURLMcode status = curl_multi_perform(multi, &running);
        // The poll returns early when a socket becomes active, so this loop can turn far more
        // often than every 20 ms; call_hooks() does the spacing.
        if (status == CURLM_OK && running) status = curl_multi_poll(multi, nullptr, 0, poll_ms, nullptr);
        if (status != CURLM_OK) throw ServiceError(call_ + ": " + curl_multi_strerror(status));
        call_hooks();  // not inside a curl callback: its exceptions may pass
    }
    int left = 0;
    // The multi calls report only their own status; the transfer's result arrives as a message. It
    // is read while the handle is still a member, because removing the handle discards its pending
    // messages.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_OK;
}

void CurlTransfer::call_hooks() {
    if (!hooks_.on_wait && !hooks_.on_progress) return;
    const auto now = std::chrono::steady_clock::now();
    // With the last call at 100 ms, a turn at 110 ms returns here and one at 120 ms calls the
    // hooks.
    if (now - last_hook_call_ < wait_hook_interval) return;
    last_hook_call_ = now;
    if (hooks_.on_progress) hooks_.on_progress(received_, announced_size_);
    if (hooks_.on_wait) hooks_.on_wait();
}

std::size_t CurlTransfer::on_write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    // A body of exactly the cap passes: with a cap of 100 and 90 received, a piece of 10 is taken
    // and one of 11 is refused.
    if (transfer->received_ + bytes > transfer->max_body_bytes_) {
        transfer->too_large_ = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    try {
        // The headers are complete once the first body piece arrives, so the status and length can
        // be queried now, before the count leaves zero.
        if (transfer->received_ == 0) transfer->start_body();
        transfer->received_ += bytes;
        transfer->take(data, bytes);
    } catch (...) {
        // No exception may unwind through curl's C frames: keep it for run().
        transfer->write_failure_ = std::current_exception();
        return 0;
    }
    return bytes;
}

void CurlTransfer::start_body() {
    // The length is that of the coded body when a content coding is in use.
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        announced_size_ = static_cast<std::uint64_t>(length);
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    // A sink must see only the final reply's body, so error bodies are dropped and redirect bodies
    // go to the text. Dropped bytes still count towards the cap.
    if (sink_ && status >= 400 && status <= 599) {
        target_ = BodyTarget::dropped;
    } else if (sink_ && !is_redirect_status(status)) {
        target_ = BodyTarget::sink;
    } else {
        target_ = BodyTarget::text;
        // One allocation of the announced size instead of repeated doubling
        // (a large body would otherwise peak at well over twice its size).
        if (announced_size_ > 0 && announced_size_ <= max_body_bytes_)
            body_.reserve(static_cast<std::size_t>(announced_size_));
    }
}

void CurlTransfer::take(const char* data, std::size_t size) {
    if (target_ == BodyTarget::sink)
        (*sink_)(std::string_view(data, size));
    else if (target_ == BodyTarget::text)
        body_.append(data, size);
}

void CurlTransfer::fail(CURLcode code, long status, const std::string& url) const {
    const std::string http = status ? " (HTTP " + std::to_string(status) + ")" : std::string();
    const std::string where = url_for_message(url);
    // The flag is needed because curl reports on_write()'s refusal as a plain write error. Either
    // way the failure is marked as not transient.
    if (too_large_ || code == CURLE_FILESIZE_EXCEEDED)
        throw ServiceError(
            call_ + ": reply from " + where + " is larger than " + std::to_string(max_body_bytes_) + " bytes" + http,
            {status, false, std::nullopt});
    std::string text = call_ + ": request to " + where + " failed: " + curl_easy_strerror(code);
    if (error_buffer_[0] != '\0') text += std::string(" (") + error_buffer_ + ")";
    throw ServiceError(text + http, {status, is_transient_code(code), std::nullopt});
}

}  // namespace qel::service
