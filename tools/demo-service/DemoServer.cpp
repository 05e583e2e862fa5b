#include "DemoServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qel::demo {
namespace {

constexpr const char* loopback = "127.0.0.1";

// httplib puts the peer's and its own address among the headers; they were not sent.
bool is_pseudo_header(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

LoggedRequest log_entry(const httplib::Request& request) {
    LoggedRequest entry{request.method, request.target, request.body, {}, request.remote_port};
    for (const auto& [name, value] : request.headers) {
        if (!is_pseudo_header(name)) entry.headers.emplace_back(name, value);
    }
    return entry;
}

// Up to `length` bytes of head + body from `offset` on.
void send_piece(const std::string& head, const std::string& body, std::size_t offset, std::size_t length,
                httplib::DataSink& sink) {
    if (offset < head.size())
        sink.write(head.data() + offset, std::min(length, head.size() - offset));
    else
        sink.write(body.data() + (offset - head.size()), std::min(length, body.size() - (offset - head.size())));
}

void write_reply(const HttpReply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    const std::size_t size = reply.head.size() + reply.body->size();
    if (size == 0) {
        response.set_content("", reply.content_type);
        return;
    }
    // A sized provider sends the shared bytes as they are: no copy, and no
    // content coding added by the server library on its own. A provider that
    // gives up ends the reply there: the server closes the connection.
    auto body = reply.body;
    const std::size_t stop = reply.cut_after.value_or(size);
    response.set_content_provider(
        size, reply.content_type,
        [head = reply.head, body, stop, held_after = reply.held_after_bytes, wait_for_release = reply.wait_for_release](
            std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= stop) return false;
            length = std::min(length, stop - offset);
            if (offset < held_after)
                length = std::min(length, held_after - offset);
            else if (held_after > 0 && !wait_for_release())
                return false;
            send_piece(head, *body, offset, length, sink);
            return true;
        });
}

}  // namespace

DemoServer::DemoServer(X509* certificate, EVP_PKEY* key, std::uint16_t port)
    : server_(std::make_unique<httplib::SSLServer>(certificate, key)) {
    if (!server_->is_valid()) throw std::runtime_error("demo service: the TLS server could not be set up");
    // Replies go out in more than one write: without this, Nagle's algorithm
    // and the client's delayed ACK hold each reply back by tens of milliseconds.
    server_->set_tcp_nodelay(true);
    // Clients keep their connection for a whole session (sign-in, list, an
    // export's three requests, a backup's thousands, ...): do not cut it after
    // the default 5 requests, nor after any number a session makes.
    server_->set_keep_alive_max_count(1'000'000);
    if (port == 0) {
        const int chosen = server_->bind_to_any_port(loopback);
        port_ = chosen > 0 ? static_cast<std::uint16_t>(chosen) : 0;
    } else if (server_->bind_to_port(loopback, port)) {
        port_ = port;
    }
    if (port_ == 0) throw std::runtime_error("demo service: cannot listen on " + std::string(loopback));
}

DemoServer::~DemoServer() { stop(); }

void DemoServer::start(Handler handler) {
    auto serve = [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        write_reply(handler(log_entry(request)), response);
    };
    // Every path, also one whose decoded form holds a line break ("." would
    // not match it), so that such a request is logged like any other.
    server_->Get("[\\s\\S]*", serve);
    server_->Post("[\\s\\S]*", serve);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only works once the accept loop runs: wait for it (as long as a
    // busy machine may take to start a thread).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!server_->is_running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        stop();
        throw std::runtime_error("demo service: the server did not start");
    }
}

void DemoServer::stop() {
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

}  // namespace qel::demo
