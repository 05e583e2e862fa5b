// One connection per client: consecutive requests share it, and a reused
// connection refuses what a new one refuses. Proxies from the environment.
#include "ConnectProxy.h"
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/ReplyValues.h"
#include "service/TextMemberReply.h"
#include "service/Uuid.h"

#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace qel::service::test {
namespace {

using ConnectionTest = ServiceTest;

// Tests how many connections a client makes, counting them from both ends: connections_opened() on
// the client and the distinct peer ports in the demo service's log. Requests that share a TCP
// connection show the same peer port, so a set of one port means one connection. The proxy test
// adds a third view, the targets ConnectProxy was asked for, and sets the environment before it
// makes its clients.
std::set<int> peer_ports(const std::vector<demo::LoggedRequest>& requests) {
    std::set<int> ports;
    for (const auto& request : requests) ports.insert(request.peer_port);
    return ports;
}

// Nothing is set up when a client is made (a program makes it before its
// first screen): an unreadable CA file is found at the first request.
TEST_F(ConnectionTest, AClientOpensNothingBeforeItsFirstRequest) {
    ClientOptions unreadable_ca = options();
    unreadable_ca.extra_ca_file = "/nonexistent/qel-extra-ca.pem";
    HttpsClient client(unreadable_ca);
    EXPECT_EQ(client.connections_opened(), 0u);
    // The second argument of get_bytes opens the error text, so the user reads what was being done
    // when it failed.
    EXPECT_THAT(message_of<ServiceError>([&] { client.get_bytes("/", "Fetching the root"); }),
                HasSubstr("Fetching the root: cannot read the extra CA file /nonexistent/qel-extra-ca.pem"));
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(client.connections_opened(), 0u);
}

TEST_F(ConnectionTest, ASessionAndAnExportShareOneConnection) {
    HttpsClient client(options());
    QelService service(client);
    const ordered_json signed_in = service.sign_in("demo", "demo-password", make_uuid_v4());
    const ordered_json token = signed_in.at("auth_token");
    const ordered_json gamer = signed_in.at("account").at("id");
    service.list_edits({token, gamer});
    const TextMemberReply view = service.view_chart(101, {token, gamer});
    service.download_media(view.value().at("song").at("music").get<std::string>());
    service.download_media(view.value().at("song").at("cover").get<std::string>());
    const auto requests = logged();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(peer_ports(requests).size(), 1u);
    EXPECT_EQ(client.connections_opened(), 1u);
}

TEST_F(ConnectionTest, AReusedConnectionStillRefusesWhatANewOneRefuses) {
    HttpsClient client(options());
    QelService service(client);
    demo::Failures failures;
    failures.set_cookie = true;
    demo().set_failures(failures);
    const Session session = sign_in_demo(service);

    failures.redirects["/edit/list"] = {demo::RedirectTarget::plain_http, 307, ""};
    failures.redirects["//edit/update/101"] = {demo::RedirectTarget::other_origin, 307, ""};
    demo().set_failures(failures);
    EXPECT_THAT(message_of<ServiceError>([&] {
                    service.list_edits({session.auth_token, session.auth_gamer});
                }),
                HasSubstr("not https"));
    EXPECT_THAT(message_of<ServiceError>([&] {
                    service.update_edit(101, JsonText{"{}"}, {session.auth_token, session.auth_gamer});
                }),
                HasSubstr("another origin"));
    service.view_chart(101, {session.auth_token, session.auth_gamer});

    const auto requests = logged();
    ASSERT_EQ(requests.size(), 3u);  // nothing followed either refused redirect
    EXPECT_EQ(peer_ports(requests).size(), 1u);
    for (const auto& request : requests) EXPECT_FALSE(request.header("Cookie")) << request.path;
    EXPECT_EQ(client.connections_opened(), 1u);
}

// Sets https_proxy (and clears no_proxy) for one test, restoring both after.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
            const char* value = getenv(name);
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer be valid. nullopt keeps "not set" apart from "set to empty", so the
            // destructor can restore each exactly.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("https_proxy", proxy.c_str(), 1);
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ConnectionTest, RequestsGoThroughTheProxyOfTheEnvironmentAndStillVerifyTheOrigin) {
    ConnectProxy proxy;
    // Declared after the proxy and so destroyed before it: the variables are restored while the
    // proxy still listens.
    ProxyEnvironment environment(proxy.url());
    {
        // The inner scope ends this client, and with it its tunnel, before the next one connects.
        // The proxy serves one connection at a time, so a tunnel left open would keep the second
        // client waiting.
        HttpsClient client(options());
        QelService service(client);
        EXPECT_TRUE(counts_as_success(service.sign_in("demo", "demo-password", make_uuid_v4())));
        EXPECT_EQ(service.download_media("media/3/cover.png"), demo().cover_bytes());
    }
    const std::string target = "127.0.0.1:" + std::to_string(demo().port());
    EXPECT_EQ(proxy.targets(), std::vector<std::string>{target});  // one tunnel for both requests
    EXPECT_EQ(logged().size(), 2u);

    // A server our CA did not sign is refused through the tunnel as well.
    DemoService stranger;
    // Keeps the CA of the fixture's service but points at the stranger.
    ClientOptions wrong_ca = options();
    wrong_ca.service_root = stranger.root();
    HttpsClient client(wrong_ca);
    const std::string message =
        message_of<ServiceError>([&] { QelService(client).sign_in("demo", "demo-password", make_uuid_v4()); });
    EXPECT_THAT(message, HasSubstr("certificate"));
    // The tunnel itself was opened, so the proxy lists a second target; the refusal came in the
    // TLS handshake, before any request reached the stranger.
    EXPECT_EQ(proxy.targets().size(), 2u);
    EXPECT_EQ(proxy.targets().back(), "127.0.0.1:" + std::to_string(stranger.port()));
    EXPECT_TRUE(stranger.requests().empty());
}

}  // namespace
}  // namespace qel::service::test
