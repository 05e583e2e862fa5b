// One import into the demo account's first edit, as the import action does it
// without the window: sign in, edit list, simfile -> chart data, edit update.
//   qel-import-once ROOT CA_FILE FILE.sm
#include "service/Credentials.h"
#include "service/HttpsClient.h"
#include "service/QelService.h"
#include "service/ReplyValues.h"
#include "service/Uuid.h"
#include "transfer/ChartImport.h"

#include <iostream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    using namespace qel;
    if (argc != 4) {
        std::cerr << "usage: qel-import-once ROOT CA_FILE FILE.sm\n";
        return 2;
    }
    try {
        service::HttpsClient client({.service_root = argv[1], .extra_ca_file = std::filesystem::path(argv[2])});
        service::QelService service(client);
        const auto login = service.sign_in("demo", "demo-password", service::make_uuid_v4());
        const auto token = login.at("auth_token");
        const auto gamer = login.at("account").at("id");
        const auto edit_id = service.list_edits({token, gamer}).at("charts").at(0).at("id");
        const service::JsonText chart_data{transfer::chart_data_from_simfile(argv[3])};
        const auto reply = service.update_edit(edit_id, chart_data, {token, gamer});
        if (!service::counts_as_success(reply)) {
            std::cerr << "qel-import-once: the service refused the update: " << reply.dump() << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "qel-import-once: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
