#include "TransportPlugin.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qel::service {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { dlclose(handle); }
};

// The folders the dynamic loader searches for the program's own libraries:
// LD_LIBRARY_PATH, the program's runpath (where the build and the package put
// the plugin), then the system's. The plugin is looked up there by hand
// rather than by handing its bare name to dlopen, which searches the runpath
// of the code that calls it: under AddressSanitizer that caller is the
// sanitizer's runtime, not the program.
std::vector<std::string> program_search_path() {
    const std::unique_ptr<void, HandleCloser> program(dlopen(nullptr, RTLD_LAZY));
    Dl_serinfo size{};
    if (!program || dlinfo(program.get(), RTLD_DI_SERINFOSIZE, &size) != 0) return {};
    std::vector<std::byte> storage(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;  // dlinfo wants the sizes it gave, in the buffer it fills
    if (dlinfo(program.get(), RTLD_DI_SERINFO, info) != 0) return {};
    std::vector<std::string> folders;
    for (unsigned int i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// The plugin's path in the first folder that holds it; its bare name when
// none does, so that dlopen's message says it was not found.
std::string plugin_path() {
    for (const std::string& folder : program_search_path()) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / transport_plugin_file;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return transport_plugin_file;
}

MakeTransport load_entry_point() {
    void* plugin = dlopen(plugin_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin)
        throw ServiceError(std::string("cannot load the HTTPS plugin ") + transport_plugin_file + ": " + dlerror());
    void* entry = dlsym(plugin, transport_entry_point);
    if (!entry) {
        const std::string reason = dlerror();
        dlclose(plugin);
        throw ServiceError(std::string("the HTTPS plugin ") + transport_plugin_file + " is not usable: " + reason);
    }
    return reinterpret_cast<MakeTransport>(entry);
}

}  // namespace

std::unique_ptr<HttpTransport> make_transport(const ClientOptions& options) {
    // Loaded once and never unloaded: transports made by it may live until
    // the program ends. A failed load is tried again at the next request.
    static std::mutex mutex;
    static MakeTransport make = nullptr;
    {
        std::lock_guard lock(mutex);
        if (!make) make = load_entry_point();
    }
    return std::unique_ptr<HttpTransport>(make(options));
}

}  // namespace qel::service
