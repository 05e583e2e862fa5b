/*
 * Finds qel-render next to the running executable and replaces the current process with it through
 * execv.
 */
#include "RenderCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qel::tools {

std::string qel_render_path() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("qel-render") : self.parent_path() / "qel-render").string();
}

std::string exec_qel_render(std::span<const std::string> arguments) {
    const std::string path = qel_render_path();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only when execv has failed, since a successful call does not return.
    return "cannot run " + path + ": " + std::strerror(errno);
}

}  // namespace qel::tools
