#pragma once

#include <cstddef>
#include <string>

namespace qel::bench {

// SM text of one four-column chart holding about `notes` notes: 16th and 12th
// streams with jumps, holds and mines, so every part of the reader and the
// conversions is exercised.
std::string generated_simfile(std::size_t notes);

}  // namespace qel::bench
