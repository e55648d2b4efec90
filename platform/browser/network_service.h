// The browser process's HTTP transfers: one worker thread running a curl
// multi handle, so no named thread ever waits on the network.
#ifndef PLATFORM_BROWSER_NETWORK_SERVICE_H_
#define PLATFORM_BROWSER_NETWORK_SERVICE_H_

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/browser/libcurl.h"
#include "platform/browser/net_error.h"

namespace velto::browser {

using WireHeaders = std::vector<std::pair<std::string, std::string>>;

struct TransferTimeouts {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds total{30000};
};

struct HttpTransferRequest {
  std::string url;
  std::string method = "GET";
  // Sent in this order and nothing else beyond Host and Content-Length.
  WireHeaders headers;
  // Sent unless the method is GET or HEAD.
  std::string body;
  bool verify_tls = true;
  // Only connects and shakes hands, unchecked, to read the certificate.
  bool certificate_probe = false;
  TransferTimeouts timeouts;
};

struct HttpTransferResult {
  CurlFailure failure;
  int status = 0;
  std::string status_text;
  WireHeaders headers;
  std::string body;
  // The absolute Location of a 3xx, as curl resolved it.
  std::string redirect_url;
  std::string certificate_subject;
  std::string certificate_issuer;
};

class NetworkService {
 public:
  using Callback = std::function<void(HttpTransferResult)>;
  using Task = std::function<void()>;

  NetworkService();
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;
  // Shuts down.
  ~NetworkService();

  // Thread-safe. |done| runs on the worker thread; false once shut down.
  bool Start(HttpTransferRequest request, Callback done);
  // Thread-safe. Runs |task| on the worker thread, between transfers' I/O.
  bool PostTask(Task task);
  // Drops every transfer and task without calling back, and joins the
  // worker. Never from the worker thread.
  void Shutdown();

 private:
  struct Transfer;

  void Run();
  void AddTransfer(std::unique_ptr<Transfer> transfer);
  void FinishTransfer(CURL* easy, CURLcode code);

  const Libcurl* const curl_;  // nullptr: no libcurl, every transfer fails
  CURLM* const multi_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  std::vector<Task> tasks_;
  // Worker thread only.
  std::map<CURL*, std::unique_ptr<Transfer>> active_;
  std::thread thread_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_NETWORK_SERVICE_H_
