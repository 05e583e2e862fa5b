// Downloads handed over piece by piece: the same body, or the same failure,
// as a download read whole, whatever the reply looks like; only the final
// reply's body is ever handed over.
#include "ServiceTestSupport.h"

namespace qel::service::test {
namespace {

using StreamedDownloadTest = ServiceTest;

struct Outcome {
    std::string body;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.body.size() << " bytes, error \"" << outcome.error << "\"";
}

TEST_F(StreamedDownloadTest, HandsOverWhatADownloadReadWholeReturns) {
    const std::string path = "/media/3/music.mp3";
    struct Case {
        const char* name;
        std::function<void(demo::Failures&)> setup;
    };
    const Case cases[] = {
        {"plain", [](demo::Failures&) {}},
        {"gzip-coded", [](demo::Failures& f) { f.gzip = true; }},
        {"redirected by 302",
         [&](demo::Failures& f) {
             f.redirects[path] = {demo::RedirectTarget::same_origin, 302, ""};
         }},
        {"redirected by 307",
         [&](demo::Failures& f) {
             f.redirects[path] = {demo::RedirectTarget::same_origin, 307, ""};
         }},
        {"301 without a target",
         [&](demo::Failures& f) {
             f.canned[path] = {301, "text/plain", "nowhere to go"};
         }},
        {"399",
         [&](demo::Failures& f) {
             f.canned[path] = {399, "text/plain", "odd but fine"};
         }},
        {"404", [&](demo::Failures& f) { f.error_status[path] = 404; }},
        {"502 page", [&](demo::Failures& f) { f.not_json = {path}; }},
    };
    HttpsClient client(options());
    QelService service(client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo::Failures failures;
        c.setup(failures);
        demo().set_failures(failures);
        Outcome whole, streamed;
        try {
            whole.body = service.download_media(path.substr(1));
        } catch (const ServiceError& error) {
            whole.error = error.what();
        }
        int pieces = 0;
        try {
            service.download_media_to(path.substr(1), [&](std::string_view bytes) {
                streamed.body.append(bytes);
                ++pieces;
            });
        } catch (const ServiceError& error) {
            streamed.error = error.what();
        }
        EXPECT_EQ(streamed, whole);
        if (!whole.error.empty()) {
            EXPECT_EQ(pieces, 0) << "a failure's body is never handed over";
        }
    }
}

TEST_F(StreamedDownloadTest, AFailureOfTheWriterEndsTheDownload) {
    demo::DemoOptions large;
    large.music_bytes = 2'000'000;
    DemoService service_with_large_music(large);
    HttpsClient client(options_for(service_with_large_music));
    QelService service(client);
    struct DiskFull {};
    std::size_t received = 0;
    EXPECT_THROW(service.download_media_to("media/3/music.mp3",
                                           [&](std::string_view bytes) {
                                               received += bytes.size();
                                               if (received > 100'000) throw DiskFull{};
                                           }),
                 DiskFull);
    EXPECT_LT(received, large.music_bytes);
    // The client is still usable.
    EXPECT_EQ(service.download_media("media/3/cover.png"), service_with_large_music.cover_bytes());
}

}  // namespace
}  // namespace qel::service::test
