/*
 * Supplies a sink without state that writes each message to standard error as one prefixed line.
 */
#include "simfile/WarningSink.h"

#include <iostream>

namespace qel::simfile {

WarningSink stderr_warnings() {
    return [](const std::string& message) { std::cerr << "warning: " << message << '\n'; };
}

}  // namespace qel::simfile
