#pragma once

#include "DemoRouter.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace qel::demo {

// An HTTPS server on 127.0.0.1 (cpp-httplib) that hands every GET and POST,
// as a LoggedRequest, to one handler and writes the reply it returns.
class DemoServer {
public:
    using Handler = std::function<HttpReply(const LoggedRequest&)>;

    // Binds to `port` on loopback (0: a free port); throws when it cannot.
    DemoServer(X509* certificate, EVP_PKEY* key, std::uint16_t port);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    std::uint16_t port() const { return port_; }
    void start(Handler handler);  // serves on a thread of its own from now on
    void stop();  // idempotent

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace qel::demo
