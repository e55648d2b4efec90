/*
 * Loads libcurl at run time and fills one process-wide table with its function pointers.
 * GetLibcurl runs Open once and keeps the answer; Open loads the library, binds the symbols by
 * name and then initialises curl, each step needing the one before. A failure at any step traces
 * one event and makes nullptr the lasting answer, as nothing tries again.
 */
#include "platform/browser/net/curl/libcurl.h"

#include <dlfcn.h>

#include <string>
#include <utility>

#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"

namespace velto::browser::net {
namespace {

// The soname of libcurl's ABI 4, which every libcurl since 7.16 keeps.
constexpr char kLibraryName[] = "libcurl.so.4";

// Function is deduced from the table field, so the address is cast to that entry's own signature.
template <typename Function>
bool Bind(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(::dlsym(library, name));
  return *function != nullptr;
}

// dlerror clears its message as it returns it, so call this once per failure, before any other dl
// call.
std::string LastError() {
  const char* error = ::dlerror();
  return error ? error : "unknown error";
}

const Libcurl* Open() {
  // Kept open for the life of the process, as a linked library would be.
  void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    Trace(trace_events::NetworkErrorEvent(LastError()));
    return nullptr;
  }
  static Libcurl curl;
  // The chain stops at the first missing symbol, so LastError below reports that one.
  const bool bound =
      Bind(library, "curl_global_init", &curl.global_init) &&
      Bind(library, "curl_easy_init", &curl.easy_init) &&
      Bind(library, "curl_easy_cleanup", &curl.easy_cleanup) &&
      Bind(library, "curl_easy_setopt", &curl.easy_setopt) &&
      Bind(library, "curl_easy_getinfo", &curl.easy_getinfo) &&
      Bind(library, "curl_slist_append", &curl.slist_append) &&
      Bind(library, "curl_slist_free_all", &curl.slist_free_all) &&
      Bind(library, "curl_multi_init", &curl.multi_init) &&
      Bind(library, "curl_multi_cleanup", &curl.multi_cleanup) &&
      Bind(library, "curl_multi_add_handle", &curl.multi_add_handle) &&
      Bind(library, "curl_multi_remove_handle", &curl.multi_remove_handle) &&
      Bind(library, "curl_multi_perform", &curl.multi_perform) &&
      Bind(library, "curl_multi_poll", &curl.multi_poll) &&
      Bind(library, "curl_multi_wakeup", &curl.multi_wakeup) &&
      Bind(library, "curl_multi_info_read", &curl.multi_info_read) &&
      Bind(library, "curl_url", &curl.url) &&
      Bind(library, "curl_url_cleanup", &curl.url_cleanup) &&
      Bind(library, "curl_url_set", &curl.url_set) &&
      Bind(library, "curl_url_get", &curl.url_get) &&
      Bind(library, "curl_free", &curl.free);
  if (!bound) {
    Trace(trace_events::NetworkErrorEvent(LastError()));
    return nullptr;
  }
  // Not thread-safe: it runs once, here, before any other call.
  const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    // dlerror knows nothing of this failure, so the event carries a fixed text and the CURLcode.
    nlohmann::json event =
        trace_events::NetworkErrorEvent("curl_global_init failed");
    event["code"] = static_cast<int>(code);
    Trace(std::move(event));
    return nullptr;
  }
  return &curl;
}

}  // namespace

const Libcurl* GetLibcurl() {
  // Threads that race here wait until the first one's Open has finished.
  static const Libcurl* const curl = Open();
  return curl;
}

}  // namespace velto::browser::net
