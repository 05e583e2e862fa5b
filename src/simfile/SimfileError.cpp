/*
 * Composes the what() text, such as "song.sm:12: reason", and keeps its parts.
 */
#include "simfile/SimfileError.h"

#include <utility>

namespace qel::simfile {

namespace {

std::string compose(const std::string& source, int line, const std::string& reason) {
    std::string message = source.empty() ? std::string("<unnamed>") : source;
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
    message += reason;
    return message;
}

}  // namespace

// The base is initialized first, so compose reads the strings before they are moved from; a
// negative line becomes 0.
SimfileError::SimfileError(std::string source, int line, std::string reason)
    : std::runtime_error(compose(source, line, reason)),
      source_(std::move(source)),
      line_(line > 0 ? line : 0),
      reason_(std::move(reason)) {}

}  // namespace qel::simfile
