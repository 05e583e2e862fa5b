/*
 * Runs one background thread that accepts a client, notes the target it asks for and copies bytes
 * between the two sockets until one side ends. The constructor listens before it starts the
 * thread, so the port is known and clients can connect once it returns. The tunnels run one after
 * another on that thread. The target list is shared with the test's thread under mutex_, and an
 * atomic flag tells the loops to stop.
 */
#include "ConnectProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qel::service::test {
namespace {

// Opens a TCP connection to "host:port", or returns -1.
int connect_to(const std::string& target) {
    // The last colon divides host from port.
    const auto colon = target.rfind(':');
    if (colon == std::string::npos) return -1;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.substr(0, colon).c_str(), target.substr(colon + 1).c_str(), &hints, &found) != 0) return -1;
    int fd = socket(found->ai_family, SOCK_STREAM, 0);
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the test
        // process. send may take only part of the data, hence the loop.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads the request head byte by byte, so no tunnelled byte is taken with it.
std::string read_head(int fd) {
    std::string head;
    char c = 0;
    // The size limit ends a head that never finishes; on a close or an error, what has arrived so
    // far is returned.
    while (head.size() < 8192 && recv(fd, &c, 1, 0) == 1) {
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    return head;
}

}  // namespace

ConnectProxy::ConnectProxy() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero so the system picks a free one, which getsockname then reads back.
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("connect proxy: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ConnectProxy::~ConnectProxy() {
    // The order matters: the flag is set before shutdown wakes accept, and the socket is closed
    // only after the join, when the thread no longer uses it.
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
}

std::vector<std::string> ConnectProxy::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

void ConnectProxy::serve() {
    while (!stopping_) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        tunnel(client);
        close(client);
    }
}

void ConnectProxy::tunnel(int client) {
    const std::string head = read_head(client);
    if (head.rfind("CONNECT ", 0) != 0) return;
    const std::string target = head.substr(8, head.find(' ', 8) - 8);
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
    }
    const int server = connect_to(target);
    const std::string answer = server >= 0 ? "HTTP/1.1 200 Connection established\r\n\r\n"
                                           : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
    if (!send_all(client, answer.data(), answer.size()) || server < 0) {
        if (server >= 0) close(server);
        return;
    }
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16384];
    for (bool open = true; open && !stopping_;) {
        // The timeout lets an idle tunnel notice stopping_ within about 100 ms, so the
        // destructor's join can finish.
        if (poll(ends, 2, 100) <= 0) continue;
        for (int i = 0; i < 2 && open; ++i) {
            // A hang-up or error also leads to recv, whose result of 0 or less ends the tunnel.
            if (ends[i].revents == 0) continue;
            const ssize_t got = recv(ends[i].fd, buffer, sizeof buffer, 0);
            open = got > 0 && send_all(ends[1 - i].fd, buffer, static_cast<std::size_t>(got));
        }
    }
    close(server);
}

}  // namespace qel::service::test
