#include "CurlLibrary.h"

#include "service/HttpsClient.h"

#include <dlfcn.h>

#include <string>

namespace qel::service {
namespace {

// The shared object of the libcurl the headers were built against (its ABI
// version is in the name), set by the build.
constexpr const char* library_name = QEL_CURL_SONAME;

std::string last_dl_error() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

template <typename Function>
void resolve(void* handle, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(dlsym(handle, name));
    if (function == nullptr)
        throw ServiceError(std::string("the HTTPS library ") + library_name + " lacks " + name + ": " +
                           last_dl_error());
}

CurlLibrary open_curl_library() {
    // Never closed: curl keeps global state (TLS set-up) for the process.
    void* handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw ServiceError(std::string("cannot load the HTTPS library ") + library_name + ": " + last_dl_error());
    CurlLibrary curl{};
#define QEL_RESOLVE_CURL(member) resolve(handle, "curl_" #member, curl.member)
    QEL_RESOLVE_CURL(easy_init);
    QEL_RESOLVE_CURL(easy_cleanup);
    QEL_RESOLVE_CURL(easy_reset);
    QEL_RESOLVE_CURL(easy_setopt);
    QEL_RESOLVE_CURL(easy_getinfo);
    QEL_RESOLVE_CURL(easy_strerror);
    QEL_RESOLVE_CURL(multi_init);
    QEL_RESOLVE_CURL(multi_cleanup);
    QEL_RESOLVE_CURL(multi_add_handle);
    QEL_RESOLVE_CURL(multi_remove_handle);
    QEL_RESOLVE_CURL(multi_perform);
    QEL_RESOLVE_CURL(multi_poll);
    QEL_RESOLVE_CURL(multi_info_read);
    QEL_RESOLVE_CURL(multi_strerror);
    QEL_RESOLVE_CURL(slist_append);
    QEL_RESOLVE_CURL(slist_free_all);
    QEL_RESOLVE_CURL(url);
    QEL_RESOLVE_CURL(url_cleanup);
    QEL_RESOLVE_CURL(url_get);
    QEL_RESOLVE_CURL(url_set);
    QEL_RESOLVE_CURL(free);
#undef QEL_RESOLVE_CURL
    decltype(::curl_global_init)* global_init = nullptr;
    resolve(handle, "curl_global_init", global_init);
    if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        throw ServiceError(std::string("cannot initialise the HTTPS library: ") + curl.easy_strerror(code));
    return curl;
}

}  // namespace

const CurlLibrary& curl_library() {
    // A throw leaves the static uninitialised, so the next call tries again.
    static const CurlLibrary curl = open_curl_library();
    return curl;
}

}  // namespace qel::service
