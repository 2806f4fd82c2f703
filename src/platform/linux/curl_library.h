// libcurl, opened when the first transfer needs it rather than when the
// program starts: it brings some thirty libraries of its own, which a run
// without a transfer (--version, most silent installations) never needs.
// Where it cannot be opened, every call fails as libcurl itself fails
// (no handle, CURLE_FAILED_INIT), so a transfer reports a failure.
#pragma once

#include <curl/curl.h>

namespace parelia::platform {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* easy);
  char* (*easy_escape)(CURL* easy, const char* text, int length);
  void (*free)(void* pointer);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd* extra, unsigned int count, int timeout_ms, int* ready);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

// The library, opened by the first call.
const CurlLibrary& curl_library();

}  // namespace parelia::platform
