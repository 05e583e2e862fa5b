#pragma once

#include <string>

namespace qel::demo {

// `data` as a gzip stream (the "gzip" HTTP content coding).
std::string gzip_encode(const std::string& data);

}  // namespace qel::demo
