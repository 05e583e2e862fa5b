// One export of the demo account's first edit, as the program does it, for
// the export benchmark: sign in, chart view, simfile, archive with downloads.
//   qel-export-once ROOT CA_FILE OUT.zip           downloads streamed into their entries
//   qel-export-once ROOT CA_FILE OUT.zip --bodies  downloads into media bodies first, as a backup does
//   qel-export-once ROOT CA_FILE --media-urls      prints the two media URLs
#include "service/Credentials.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/Uuid.h"
#include "transfer/ChartExport.h"
#include "transfer/MediaBody.h"
#include "transfer/MediaDownload.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace qel;
    const bool bodies = argc == 5 && std::string(argv[4]) == "--bodies";
    if (argc != 4 && !bodies) {
        std::cerr << "usage: qel-export-once ROOT CA_FILE (OUT.zip [--bodies] | --media-urls)\n";
        return 2;
    }
    try {
        service::HttpsClient client({.service_root = argv[1], .extra_ca_file = std::filesystem::path(argv[2])});
        service::QelService service(client);
        const auto login = service.sign_in("demo", "demo-password", service::make_uuid_v4());
        const auto token = login.at("auth_token");
        const auto gamer = login.at("account").at("id");
        const auto edits = service.list_edits({token, gamer}).at("charts");
        const auto view = service.view_chart(edits.at(0).at("id"), {token, gamer});
        const auto& song = view.value().at("song");
        if (std::string(argv[3]) == "--media-urls") {
            std::cout << argv[1] << "/" << song.at("music").get<std::string>() << "\n"
                      << argv[1] << "/" << song.at("cover").get<std::string>() << "\n";
            return 0;
        }
        if (bodies) {
            const transfer::MediaBody music = transfer::download_media_body(service, song.at("music"));
            const transfer::MediaBody cover = transfer::download_media_body(service, song.at("cover"));
            transfer::export_edit(view, argv[3], {.media = transfer::ExportMedia{music, cover}});
        } else {
            transfer::export_edit(view, argv[3], {.media = transfer::MediaDownloads{service, {}}});
        }
        std::cerr << "qel-export-once: 5 requests over " << client.connections_opened() << " TLS connection(s)\n";
    } catch (const std::exception& e) {
        std::cerr << "qel-export-once: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
