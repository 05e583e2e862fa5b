/*
 * Builds the error's full message while keeping file name and reason available separately.
 */
#include "files/FileError.h"

#include <utility>

namespace qel::files {

namespace {

std::string compose(const std::string& file, const std::string& reason) {
    return (file.empty() ? std::string("<unnamed>") : file) + ": " + reason;
}

}  // namespace

// The base is initialized before the members, so compose reads both strings before they are moved
// from.
FileError::FileError(std::string file, std::string reason)
    : std::runtime_error(compose(file, reason)), file_(std::move(file)), reason_(std::move(reason)) {}

}  // namespace qel::files
