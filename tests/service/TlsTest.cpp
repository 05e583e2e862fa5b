// Certificates, host names, a missing service, and secrets kept out of every
// failure description.
#include "ServiceTestSupport.h"
#include "service/Credentials.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"

namespace qel::service::test {
namespace {

using TlsTest = ServiceTest;

TEST_F(TlsTest, AServerWhoseCertificateOurCaDidNotSignIsRefusedBeforeAnyBody) {
    DemoService stranger;
    for (const bool with_extra_ca : {true, false}) {
        ClientOptions trusting_ours = options();
        trusting_ours.service_root = stranger.root();
        if (!with_extra_ca) trusting_ours.extra_ca_file.reset();  // the system's authorities alone
        HttpsClient client(trusting_ours);
        QelService service(client);
        const std::string message =
            message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); });
        EXPECT_THAT(message, HasSubstr("sign-in"));
        EXPECT_THAT(message, HasSubstr("certificate"));
    }
    EXPECT_TRUE(stranger.requests().empty());
}

TEST_F(TlsTest, AHostNameTheCertificateDoesNotNameIsRefusedBeforeAnyBody) {
    demo::DemoOptions ip_only;
    ip_only.certificate_dns_names = {};
    DemoService service_without_name(ip_only);
    ClientOptions by_name = options_for(service_without_name);
    by_name.service_root = service_without_name.root_for_host("localhost");
    HttpsClient client(by_name);
    QelService service(client);
    const std::string message =
        message_of<ServiceError>([&] { service.sign_in("demo", "demo-password", make_uuid_v4()); });
    EXPECT_THAT(message, HasSubstr("sign-in"));
    EXPECT_THAT(message, HasSubstr("localhost"));
    EXPECT_TRUE(service_without_name.requests().empty());

    // The same server by the address its certificate names, and the shared
    // server (which names localhost) by name, are fine.
    HttpsClient by_address(options_for(service_without_name));
    EXPECT_TRUE(counts_as_success(QelService(by_address).sign_in("demo", "demo-password", make_uuid_v4())));
    ClientOptions shared_by_name = options();
    shared_by_name.service_root = demo().root_for_host("localhost");
    HttpsClient named(shared_by_name);
    EXPECT_TRUE(counts_as_success(QelService(named).sign_in("demo", "demo-password", make_uuid_v4())));
}

TEST_F(TlsTest, NoServiceListeningFailsNamingTheCall) {
    std::string closed_root;
    {
        DemoService gone;
        closed_root = gone.root();
    }
    ClientOptions closed = options();
    closed.service_root = closed_root;
    HttpsClient client(closed);
    QelService service(client);
    const std::string message = message_of<ServiceError>([&] { service.list_edits({"token", 1001}); });
    EXPECT_THAT(message, HasSubstr("edit list"));
    EXPECT_THAT(message, HasSubstr(closed_root + "/edit/list"));
    EXPECT_THAT(message, HasSubstr("connect"));
}

TEST_F(TlsTest, OnlyHttpsRootsAreUsed) {
    ClientOptions plain = options();
    plain.service_root = "http://127.0.0.1:" + std::to_string(demo().port());
    HttpsClient client(plain);
    EXPECT_THROW(QelService(client).download_media("media/3/cover.png"), ServiceError);
    EXPECT_TRUE(logged().empty());
}

// Every failure description the client can give, for requests that carry a
// password, a token and a chart body: none may repeat them.
TEST_F(TlsTest, NoFailureDescriptionHoldsAPasswordTokenOrBody) {
    const std::string password = "pw-SECRET-password-771";
    const std::string token = "tok-SECRET-token-552";
    const ordered_json chart_data = ordered_json::parse(
        R"({"noteData":[{"version":1},{"beat":[77123,1],"track":0}],"tracks":4,"marker":"BODY-SECRET-99"})");
    DemoService stranger;
    demo::DemoOptions ip_only;
    ip_only.certificate_dns_names = {};
    DemoService unnamed(ip_only);
    std::string closed_root;
    {
        DemoService gone;
        closed_root = gone.root();
    }
    struct Scenario {
        std::string name;
        demo::Failures failures;
        std::string root;
        std::size_t cap = 64u * 1024u * 1024u;
    };
    auto with = [](auto change) {
        demo::Failures failures;
        change(failures);
        return failures;
    };
    const std::string update = "//edit/update/101";
    const std::vector<Scenario> scenarios = {
        {"no connection", {}, closed_root},
        {"untrusted certificate", {}, stranger.root()},
        {"wrong host name", {}, unnamed.root_for_host("localhost")},
        {"not json", with([&](auto& f) {
             f.not_json = {"/sign/in", update};
         }),
         ""},
        {"redirect to http", with([&](auto& f) {
             f.redirects["/sign/in"] = f.redirects[update] = {demo::RedirectTarget::plain_http, 307, ""};
         }),
         ""},
        {"redirect elsewhere", with([&](auto& f) {
             f.redirects["/sign/in"] = f.redirects[update] = {demo::RedirectTarget::other_origin, 307, ""};
         }),
         ""},
        {"too large", with([&](auto& f) { f.error_status["/sign/in"] = f.error_status[update] = 500; }), "", 10},
    };
    for (const Scenario& s : scenarios) {
        demo().set_failures(s.failures);
        ClientOptions chosen = options();  // trusts the shared service's CA only
        if (!s.root.empty()) chosen.service_root = s.root;
        if (s.root == unnamed.root_for_host("localhost")) chosen.extra_ca_file = unnamed.ca_file();
        chosen.max_body_bytes = chosen.max_json_bytes = s.cap;
        HttpsClient client(chosen);
        QelService service(client);
        for (const std::string& message :
             {message_of<ServiceError>([&] { service.sign_in("demo", password, make_uuid_v4()); }),
              message_of<ServiceError>([&] {
                  service.update_edit(101, JsonText{chart_data.dump()}, {token, 1001});
              })}) {
            EXPECT_FALSE(message.empty()) << s.name;
            for (const std::string& secret : {password, token, std::string("BODY-SECRET"), std::string("77123")})
                EXPECT_THAT(message, Not(HasSubstr(secret))) << s.name;
        }
    }
    // A body the library cannot encode is described without its bytes.
    HttpsClient client(options());
    const std::string message =
        message_of<ServiceError>([&] { QelService(client).sign_in("demo", "\xff" + password, make_uuid_v4()); });
    EXPECT_THAT(message, Not(HasSubstr(password)));
}

}  // namespace
}  // namespace qel::service::test
