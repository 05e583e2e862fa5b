#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel::service::test {

// A minimal HTTP CONNECT proxy on 127.0.0.1 for tests: for each connection it
// reads the CONNECT request, opens a TCP connection to the named target,
// answers 200 and relays bytes both ways until either side closes. It never
// sees inside the tunnelled TLS. One connection at a time.
class ConnectProxy {
public:
    ConnectProxy();  // listens on a free port; throws std::runtime_error when it cannot
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The targets ("host:port") of the CONNECT requests received so far.
    std::vector<std::string> targets() const;

private:
    void serve();
    void tunnel(int client);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};

}  // namespace qel::service::test
