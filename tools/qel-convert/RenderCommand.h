#pragma once

#include <span>
#include <string>

namespace qel::tools {

// The path of qel-render: the program installed beside this one.
std::string qel_render_path();

// Replaces this process with qel-render given `arguments`, so that its
// output, messages and exit status are the command's. Returns only when
// qel-render cannot be run, with the reason.
std::string exec_qel_render(std::span<const std::string> arguments);

}  // namespace qel::tools
