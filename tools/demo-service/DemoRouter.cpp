/*
 * Turns one request into a reply that is ready to be written. A transient failure set for the path
 * wins; otherwise the failure switches are tried, and what is left goes to DemoCalls for a POST or
 * to the media files for other methods. Compression, cutting and the cookie are then applied to
 * whichever reply was chosen. Generated redirects lead back to this service under "/redirected", a
 * prefix that is stripped only after the switches were tried. The port must be set before routing,
 * because redirects and cookies quote it.
 */
#include "DemoRouter.h"

#include "Gzip.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qel::demo {
namespace {

constexpr const char* json_type = "application/json; charset=utf-8";
constexpr const char* redirected_prefix = "/redirected";

std::shared_ptr<const std::string> shared(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

HttpReply json_reply(int status, const ordered_json& body) { return {status, json_type, shared(body.dump()), {}}; }

HttpReply text_reply(int status, const std::string& content_type, std::string text) {
    return {status, content_type, shared(std::move(text)), {}};
}

bool listed(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Erases what the JSON pointer names: for "/a/1" the parent is "/a", and if that is an array its
// element 1 goes and later ones move down. A missing parent or an index that is no number throws,
// which call_reply() turns into a 500.
void remove_member(ordered_json& reply, const std::string& pointer_text) {
    const ordered_json::json_pointer pointer(pointer_text);
    ordered_json& parent = reply.at(pointer.parent_pointer());
    if (parent.is_object())
        parent.erase(pointer.back());
    else
        parent.erase(std::stoul(pointer.back()));
}

// `reply` as text with the member at `deep.pointer` replaced by arrays nested
// deep.depth levels: a placeholder text is put there, and its dumped form is
// replaced in the text, so no deep tree exists on this side either.
std::string with_deep_member(ordered_json reply, const DeepMember& deep) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the "dee"
    // of "deep" would be read as part of it. The control characters make a clash with real text
    // unlikely.
    constexpr const char* placeholder =
        "\x01"
        "deep member"
        "\x01";
    reply.at(ordered_json::json_pointer(deep.pointer)) = placeholder;
    std::string text = reply.dump();
    // Dumping escapes the control characters and adds quotes, so the search needs the dumped form.
    // With a depth of 3 the quoted text becomes [[[]]].
    const std::string dumped = ordered_json(placeholder).dump();
    const std::size_t at = text.find(dumped);
    text.replace(at, dumped.size(), std::string(deep.depth, '[') + std::string(deep.depth, ']'));
    return text;
}

HttpReply huge_json(std::size_t decoded_bytes) {
    std::string array;
    array.reserve(decoded_bytes + 2);
    array += '[';
    while (array.size() + 2 < decoded_bytes) array += "0,";
    // The array ends up at least as long as asked: for 10 bytes the loop stops at 9 characters and
    // this makes 11, "[0,0,0,0,0]". Even a size of 0 gives the valid "[0]".
    array += "0]";
    HttpReply reply = text_reply(200, json_type, gzip_encode(array));
    reply.headers.emplace_back("Content-Encoding", "gzip");
    return reply;
}

// `seconds` from now as an HTTP date, "Sun, 06 Nov 1994 08:49:37 GMT" (the
// names written out here: the C library's follow the locale).
std::string http_date_after(int seconds) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t when = std::time(nullptr) + seconds;
    std::tm utc{};
    // Fills a struct of its own, where gmtime would use one shared by all threads.
    gmtime_r(&when, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// What an overloaded service answers, whatever the call: its own short page,
// or a JSON refusal saying it is busy.
HttpReply transient_failure_reply(const TransientFailure& failure) {
    HttpReply reply =
        failure.json_body
            ? text_reply(failure.status, json_type, busy_json_body)
            : text_reply(failure.status, "text/plain; charset=utf-8",
                         "HTTP " + std::to_string(failure.status) + " from the demo service: try again later\n");
    // Retry-After may be a number of seconds or a date; without a value the header is left out.
    if (failure.retry_after_seconds) {
        const int seconds = *failure.retry_after_seconds;
        reply.headers.emplace_back("Retry-After",
                                   failure.retry_after_as_date ? http_date_after(seconds) : std::to_string(seconds));
    }
    return reply;
}

}  // namespace

DemoRouter::DemoRouter(DemoData& data, const DemoMediaFiles& media) : data_(data), calls_(data), media_(media) {}

HttpReply DemoRouter::route(const LoggedRequest& request, const Failures& failures) {
    // Without a '?' find() gives npos and substr() keeps the whole path; "/a?b=1" becomes "/a".
    const std::string path = request.path.substr(0, request.path.find('?'));
    const auto transient = failures.transient.find(path);
    // The count is only read here, so routing alone does not use a failure up.
    const bool failing = transient != failures.transient.end() && transient->second.count > 0;
    // Status 0 stands for a broken connection: the normal reply is built in full and cut further
    // down.
    const bool cutting = failing && transient->second.status == 0;
    HttpReply reply =
        failing && !cutting ? transient_failure_reply(transient->second) : served_reply(path, request, failures);
    if (failures.gzip) {
        // Head and body go into one gzip stream. The head must then be emptied, or its plain bytes
        // would be sent ahead of the compressed ones.
        reply.body = shared(gzip_encode(reply.head + *reply.body));
        reply.head.clear();
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }
    // Measured after compression, on the bytes that go out: a head of 5 and a body of 100 are cut
    // after 52.
    if (cutting) reply.cut_after = (reply.head.size() + reply.body->size()) / 2;
    if (failures.set_cookie)
        reply.headers.emplace_back("Set-Cookie",
                                   "qel_session=demo-cookie-" + std::to_string(port_) + "; Path=/; Secure; HttpOnly");
    return reply;
}

HttpReply DemoRouter::served_reply(const std::string& path, const LoggedRequest& request, const Failures& failures) {
    // The switches see the path with its prefix, so a redirect set for "/x" does not catch
    // "/redirected/x" and loop; that path can have a switch of its own.
    if (auto switched = switched_reply(path, request.method == "POST", failures)) return std::move(*switched);
    std::string served = path;
    while (served.rfind(redirected_prefix, 0) == 0) served.erase(0, std::string(redirected_prefix).size());
    return request.method == "POST" ? call_reply(served, request, failures) : media_reply(served);
}

// The first match wins, in the order written: a path with both a canned reply and a redirect gets
// the canned one. No value means that the request is served normally.
std::optional<HttpReply> DemoRouter::switched_reply(const std::string& path, bool is_post,
                                                    const Failures& failures) const {
    if (const auto canned = failures.canned.find(path); canned != failures.canned.end())
        return text_reply(canned->second.status, canned->second.content_type, canned->second.body);
    if (const auto huge = failures.huge_json.find(path); huge != failures.huge_json.end())
        return huge_json(huge->second);
    if (const auto status = failures.error_status.find(path); status != failures.error_status.end()) {
        const std::string what = "HTTP " + std::to_string(status->second) + " from the demo service";
        // A POST gets its error as JSON, in the form of a refused call; other requests get plain
        // text.
        if (is_post) return json_reply(status->second, {{"success", false}, {"error", what}});
        return text_reply(status->second, "text/plain; charset=utf-8", what + "\n");
    }
    if (listed(failures.not_json, path))
        return text_reply(502, "text/html; charset=utf-8",
                          "<html><head><title>502 Bad Gateway</title></head>"
                          "<body><h1>502 Bad Gateway</h1></body></html>\n");
    if (const auto rule = failures.redirects.find(path); rule != failures.redirects.end())
        return redirect(path, rule->second);
    return std::nullopt;
}

HttpReply DemoRouter::redirect(const std::string& path, const RedirectRule& rule) const {
    std::string location = rule.location;
    if (location.empty()) {
        const std::string port = std::to_string(port_);
        switch (rule.target) {
        case RedirectTarget::same_origin:
            location = "https://127.0.0.1:" + port;
            break;
        case RedirectTarget::plain_http:
            location = "http://127.0.0.1:" + port;
            break;
        case RedirectTarget::other_origin:
            // Another host name makes another origin, although it leads to the same machine and
            // port.
            location = "https://localhost:" + port;
            break;
        }
        location += redirected_prefix + path;
    }
    HttpReply reply = text_reply(rule.status, "text/plain; charset=utf-8", "Moved to " + location + "\n");
    reply.headers.emplace_back("Location", location);
    return reply;
}

HttpReply DemoRouter::call_reply(const std::string& path, const LoggedRequest& request, const Failures& failures) {
    auto answer = calls_.answer(path, request.body, failures.refuse_sign_in, failures.refuse_update);
    if (!answer) return json_reply(404, {{"success", false}, {"error", "no such call"}});
    // Keyed by the path as sent: "/redirected/..." for the target of a redirect.
    try {
        // The call has already been carried out here, so these switches change only what is
        // reported. Removal comes first, and both may apply to one reply.
        if (const auto removed = failures.remove_member.find(request.path); removed != failures.remove_member.end())
            remove_member(answer->body, removed->second);
        if (const auto deep = failures.deep_member.find(request.path); deep != failures.deep_member.end())
            return text_reply(answer->status, json_type, with_deep_member(answer->body, deep->second));
    } catch (const std::exception& error) {
        // A pointer that does not fit the reply is answered with a 500 naming the switch, and the
        // exception does not leave the router.
        return json_reply(500, {{"success", false}, {"error", std::string("failure switch: ") + error.what()}});
    }
    return json_reply(answer->status, answer->body);
}

// An empty path, which "/redirected" alone becomes once stripped, is answered with 404 first,
// since substr(1) would throw on it.
HttpReply DemoRouter::media_reply(const std::string& path) const {
    // A song's media path follows the root after one "/": "/media/3/music.mp3"
    // serves "media/3/music.mp3", and "//media/12/music.mp3" serves "/media/12/music.mp3".
    const auto found = path.empty() ? std::nullopt : data_.media_at(path.substr(1));
    if (!found) return text_reply(404, "text/plain; charset=utf-8", "no such file\n");
    const bool music = found->media == DemoData::Media::music;
    const DemoMediaFiles::File file = music ? media_.music(found->song_id) : media_.cover(found->song_id);
    // The body is the string shared between songs, passed by pointer; what is particular to the
    // song travels in the head.
    HttpReply reply{200, music ? "audio/mpeg" : "image/png", file.shared, {}};
    reply.head = file.head;
    return reply;
}

}  // namespace qel::demo
