// QEL Tools: signs a player in to the data service, lists their edits and
// imports or exports charts. Reads no arguments, environment or settings: the
// service root is fixed at build time.
#include "app/AppEntry.h"
#include "service/ServiceRoot.h"

int main() {
    static char program_name[] = "qeltools";
    qel::service::ClientOptions options;
    options.service_root = qel::service::default_service_root();
    return qel::app::run_chart_app(program_name, options);
}
