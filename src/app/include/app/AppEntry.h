#pragma once

#include "service/HttpsClient.h"

namespace qel::app {

// Creates the application, the service client for `options` and the window,
// shows it and runs the event loop until the window is closed. Qt is given
// only the program name, never the command line. A failure to create the
// window is not caught.
int run_chart_app(char* program_name, service::ClientOptions options);

}  // namespace qel::app
