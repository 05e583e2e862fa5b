// QEL Tools pointed at a local demo service: qeltools-demo ROOT CA_FILE, where
// ROOT is the service's https origin and CA_FILE the PEM of the certificate
// authority that signed its server certificate (trusted besides the system's).
#include "app/AppEntry.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qeltools-demo SERVICE_ROOT CA_FILE\n";
        return EXIT_FAILURE;
    }
    qel::service::ClientOptions options;
    options.service_root = argv[1];
    options.extra_ca_file = argv[2];
    static char program_name[] = "qeltools-demo";
    return qel::app::run_chart_app(program_name, options);
}
