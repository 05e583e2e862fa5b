#pragma once

#include <curl/curl.h>

namespace qel::service {

// The libcurl functions this library calls, looked up in libcurl once the
// first request needs them. libcurl is opened with dlopen instead of being
// linked: it and the libraries it pulls in (two TLS stacks, Kerberos, LDAP,
// SSH, IDN and more) would otherwise be mapped, relocated and initialised
// before main, a good part of the program's start-up, although its first
// screen sends nothing. Called like the functions they stand for
// (`curl.easy_init()` for `curl_easy_init()`). Through a pointer, the option
// value of `easy_setopt` and `easy_getinfo` is not type-checked as curl's own
// macros check it: pass exactly the type curl documents for the option (`1L`,
// not `1`; `curl_off_t` for the _LARGE options).
struct CurlLibrary {
    decltype(::curl_easy_init)* easy_init;
    decltype(::curl_easy_cleanup)* easy_cleanup;
    decltype(::curl_easy_reset)* easy_reset;
    decltype(::curl_easy_setopt)* easy_setopt;
    decltype(::curl_easy_getinfo)* easy_getinfo;
    decltype(::curl_easy_strerror)* easy_strerror;
    decltype(::curl_multi_init)* multi_init;
    decltype(::curl_multi_cleanup)* multi_cleanup;
    decltype(::curl_multi_add_handle)* multi_add_handle;
    decltype(::curl_multi_remove_handle)* multi_remove_handle;
    decltype(::curl_multi_perform)* multi_perform;
    decltype(::curl_multi_poll)* multi_poll;
    decltype(::curl_multi_info_read)* multi_info_read;
    decltype(::curl_multi_strerror)* multi_strerror;
    decltype(::curl_slist_append)* slist_append;
    decltype(::curl_slist_free_all)* slist_free_all;
    decltype(::curl_url)* url;
    decltype(::curl_url_cleanup)* url_cleanup;
    decltype(::curl_url_get)* url_get;
    decltype(::curl_url_set)* url_set;
    decltype(::curl_free)* free;
};

// libcurl, opened and globally initialised on the first call (safe from any
// thread); later calls return the same functions. Throws ServiceError when the
// library cannot be opened, lacks a function or fails to initialise; the next
// call tries again.
const CurlLibrary& curl_library();

}  // namespace qel::service
