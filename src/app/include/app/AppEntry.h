#pragma once

#include "service/HttpsClient.h"

namespace qel::app {

// Makes the process undumpable (service::make_process_undumpable; returns
// EXIT_FAILURE when the kernel refuses), then creates the application, the
// service client for `options` and the window, shows it and runs the event
// loop until the window is closed. Qt is given only the program name, never
// the command line. A failure to create the window is not caught.
int run_chart_app(char* program_name, service::ClientOptions options);

}  // namespace qel::app
