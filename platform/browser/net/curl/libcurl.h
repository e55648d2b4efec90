// libcurl, opened when the browser process first goes to the network.
// Renderers never do: linking it would have each of them load libcurl and
// the two dozen libraries it needs before its first script could run.
#ifndef PLATFORM_BROWSER_NET_CURL_LIBCURL_H_
#define PLATFORM_BROWSER_NET_CURL_LIBCURL_H_

#include <curl/curl.h>

namespace velto::browser::net {

// What this process calls of libcurl.
struct Libcurl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_free) free = nullptr;
};

// Opens and initialises libcurl on the first call (thread-safe); nullptr,
// with one network.error event, when it cannot be opened.
const Libcurl* GetLibcurl();

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_CURL_LIBCURL_H_
