#pragma once

#include <string>

namespace qel::service {

// The data service's root fixed at build time (CMake cache variable
// QEL_SERVICE_ROOT): an https origin without a trailing slash.
std::string default_service_root();

}  // namespace qel::service
