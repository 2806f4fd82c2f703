#include "platform/linux/curl_library.h"

#include <dlfcn.h>

namespace parelia::platform {
namespace {

// What stands in for a function the library does not have: the failure
// libcurl gives when it cannot start.
CURLcode no_global_init(long) { return CURLE_FAILED_INIT; }
CURL* no_easy_init() { return nullptr; }
CURLcode no_easy_call(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode no_easy_info(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
void no_easy_cleanup(CURL*) {}
char* no_easy_escape(CURL*, const char*, int) { return nullptr; }
void no_free(void*) {}
CURLM* no_multi_init() { return nullptr; }
CURLMcode no_multi_handle(CURLM*, CURL*) { return CURLM_INTERNAL_ERROR; }
CURLMcode no_multi_perform(CURLM*, int*) { return CURLM_INTERNAL_ERROR; }
CURLMsg* no_multi_info_read(CURLM*, int*) { return nullptr; }
CURLMcode no_multi_poll(CURLM*, struct curl_waitfd*, unsigned int, int, int*) { return CURLM_INTERNAL_ERROR; }
CURLMcode no_multi_cleanup(CURLM*) { return CURLM_INTERNAL_ERROR; }

template <typename Function>
void take(void* library, const char* name, Function& function) {
  if (void* found = library ? ::dlsym(library, name) : nullptr) function = reinterpret_cast<Function>(found);
}

CurlLibrary open_library() {
  // Filled in the struct's field order; no_multi_handle fills both multi_add_handle and
  // multi_remove_handle, which share its signature.
  CurlLibrary api{no_global_init,   no_easy_init,       no_easy_call,       no_easy_info,    no_easy_cleanup,
                  no_easy_escape,   no_free,            no_multi_init,      no_multi_handle, no_multi_handle,
                  no_multi_perform, no_multi_info_read, no_multi_poll,      no_multi_cleanup};
  // Kept open for the rest of the run.
  void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  // All or nothing: a library without one of them is not used at all.
  const char* names[] = {"curl_global_init",    "curl_easy_init",         "curl_easy_setopt",
                         "curl_easy_getinfo",   "curl_easy_cleanup",      "curl_easy_escape",
                         "curl_free",           "curl_multi_init",        "curl_multi_add_handle",
                         "curl_multi_remove_handle", "curl_multi_perform", "curl_multi_info_read",
                         "curl_multi_poll",     "curl_multi_cleanup"};
  for (const char* name : names)
    if (library && !::dlsym(library, name)) library = nullptr;
  take(library, "curl_global_init", api.global_init);
  take(library, "curl_easy_init", api.easy_init);
  take(library, "curl_easy_setopt", api.easy_setopt);
  take(library, "curl_easy_getinfo", api.easy_getinfo);
  take(library, "curl_easy_cleanup", api.easy_cleanup);
  take(library, "curl_easy_escape", api.easy_escape);
  take(library, "curl_free", api.free);
  take(library, "curl_multi_init", api.multi_init);
  take(library, "curl_multi_add_handle", api.multi_add_handle);
  take(library, "curl_multi_remove_handle", api.multi_remove_handle);
  take(library, "curl_multi_perform", api.multi_perform);
  take(library, "curl_multi_info_read", api.multi_info_read);
  take(library, "curl_multi_poll", api.multi_poll);
  take(library, "curl_multi_cleanup", api.multi_cleanup);
  api.global_init(CURL_GLOBAL_DEFAULT);
  return api;
}

}  // namespace

const CurlLibrary& curl_library() {
  // A function-local static: built once, on the first call, and its initialisation is thread-safe
  // in C++11.
  static const CurlLibrary api = open_library();
  return api;
}

}  // namespace parelia::platform
