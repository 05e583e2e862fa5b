#pragma once

#include "HttpTransport.h"

#include <memory>

namespace qel::service {

// Makes a client's transport with the libcurl plugin, loading the plugin at
// the first call (it stays loaded for the program's life). Throws
// ServiceError naming the plugin's file and the loader's reason when it
// cannot be loaded, or when libcurl cannot make its handles.
std::unique_ptr<HttpTransport> make_transport(const ClientOptions& options);

}  // namespace qel::service
