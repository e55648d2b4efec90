// The transport over libcurl: one worker thread running a curl multi
// handle, so no named thread ever waits on the network.
#ifndef PLATFORM_BROWSER_NET_CURL_CURL_TRANSPORT_H_
#define PLATFORM_BROWSER_NET_CURL_CURL_TRANSPORT_H_

#include <curl/curl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/net/curl/libcurl.h"
#include "platform/browser/net/network_transport.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser::net {

class CurlTransport : public NetworkTransport {
 public:
  CurlTransport();
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;
  // Shuts down.
  ~CurlTransport() override;

  // NetworkTransport methods. Without libcurl no URL parses and nothing
  // starts.
  std::optional<HttpUrl> ParseHttpUrl(const std::u16string& url) const override;
  TransferId Start(TransferRequest request, Callback done) override
      EXCLUDES(mutex_);
  void Cancel(TransferId id) override EXCLUDES(mutex_);
  bool PostTask(Task task) override EXCLUDES(mutex_);
  void Shutdown() override EXCLUDES(mutex_);

 private:
  struct Transfer;

  void Run() EXCLUDES(mutex_);
  void AddTransfer(std::unique_ptr<Transfer> transfer);
  void DropCancelled(const std::vector<TransferId>& ids);
  void FinishTransfer(CURL* easy, CURLcode code);
  // False when the probe could not start; |transfer| is then still ours.
  bool StartCertificateProbe(std::unique_ptr<Transfer>& transfer);

  const Libcurl* const curl_;  // nullptr: no libcurl
  CURLM* const multi_;
  Mutex mutex_;
  bool stopping_ GUARDED_BY(mutex_) = false;
  TransferId next_id_ GUARDED_BY(mutex_) = kNoTransfer + 1;
  std::vector<std::unique_ptr<Transfer>> incoming_ GUARDED_BY(mutex_);
  std::vector<TransferId> cancelled_ GUARDED_BY(mutex_);
  std::vector<Task> tasks_ GUARDED_BY(mutex_);
  // Worker thread only.
  std::map<CURL*, std::unique_ptr<Transfer>> active_;
  std::thread thread_;
};

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_CURL_CURL_TRANSPORT_H_
