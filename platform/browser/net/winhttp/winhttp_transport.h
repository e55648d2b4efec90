// The transport over WinHTTP, the system's HTTP stack: transfers run in
// WinHTTP's asynchronous mode on its own threads; one thread of ours runs
// the tasks that may block and ends the transfers that run out of time.
#ifndef PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_
#define PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_

#include <windows.h>

#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/net/network_transport.h"
#include "platform/browser/net/winhttp/winhttp_transfer.h"

namespace velto::browser::net {

class WinHttpTransport : public NetworkTransport,
                         private WinHttpTransfer::Delegate {
 public:
  WinHttpTransport();
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;
  // Shuts down.
  ~WinHttpTransport() override;

  // NetworkTransport methods. Without a WinHTTP session nothing starts.
  std::optional<HttpUrl> ParseHttpUrl(const std::u16string& url) const override;
  TransferId Start(TransferRequest request, Callback done) override;
  void Cancel(TransferId id) override;
  bool PostTask(Task task) override;
  void Shutdown() override;

 private:
  // WinHttpTransfer::Delegate methods:
  void OnTransferEnded(TransferId id, TransferResult result) override;
  void OnTransferClosed(TransferId id) override;

  void RunTasks();
  // Takes the transfers whose time is up out of |deadlines_|; else the
  // earliest deadline, if any.
  std::optional<std::chrono::steady_clock::time_point> TakeExpired(
      std::vector<std::shared_ptr<WinHttpTransfer>>* expired);

  HINTERNET session_ = nullptr;
  std::mutex mutex_;
  // Tasks or deadlines came, or the transport stops.
  std::condition_variable changed_;
  bool stopping_ = false;
  TransferId next_id_ = kNoTransfer + 1;
  // Until each has called back or was cancelled.
  std::map<TransferId, Callback> callbacks_;
  // WinHTTP bounds each receive, not the whole transfer, so we do.
  std::map<TransferId, std::chrono::steady_clock::time_point> deadlines_;
  // Until WinHTTP is done with each.
  std::map<TransferId, std::shared_ptr<WinHttpTransfer>> open_;
  std::deque<Task> tasks_;
  std::thread task_thread_;
};

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_
